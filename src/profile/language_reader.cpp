#include "profile/language_reader.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/engine/log.h"

namespace ww {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// How many bytes the character a lead byte starts takes (0: the byte cannot
// start one), and the range its second byte must be in: the narrower ranges
// after E0, ED, F0 and F4 rule out overlong forms, surrogates and code points
// above U+10FFFF.
struct LeadByte {
    std::size_t length;
    unsigned char low, high;
};

LeadByte Classify(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead < 0xC2) return {0, 0, 0};  // a continuation byte, or an overlong C0/C1
    if (lead < 0xE0) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead < 0xF0) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead < 0xF4) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Where in a text file the first bad UTF-8 was met, and how many repairs were made.
struct BadEncoding {
    std::size_t line = 0;  // from 1; 0 while none was met or the line is unknown
    int repairs = 0;       // keys and values repaired
};

// `text`, taken from `node`, repaired; a repair is noted in `bad` with the line
// of the bad byte, counted from where the parser found the node in the file.
std::string Repaired(std::string_view text, pugi::xml_node node, const TextResource& resource,
                     BadEncoding& bad) {
    std::size_t firstBad = std::string_view::npos;
    std::string repaired = ReplaceInvalidUtf8(text, &firstBad);
    if (firstBad == std::string_view::npos) return repaired;
    if (bad.repairs++ == 0) {
        const std::ptrdiff_t offset = node.offset_debug();
        // The offset is into the parser's copy of the file, byte for byte the file
        // itself when it is UTF-8; -1 (line unknown) when the parser cannot tell.
        if (offset >= 0 && static_cast<std::size_t>(offset) <= resource.text.size()) {
            const auto before = std::string_view(resource.text).substr(0, offset);
            bad.line = static_cast<std::size_t>(1 + std::ranges::count(before, '\n') +
                                                std::ranges::count(text.substr(0, firstBad), '\n'));
        }
    }
    return repaired;
}

}  // namespace

std::string ReplaceInvalidUtf8(std::string_view text, std::size_t* firstBad) {
    if (firstBad) *firstBad = std::string_view::npos;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const LeadByte form = Classify(static_cast<unsigned char>(text[i]));
        // How many bytes from i belong to the character, as far as they fit.
        std::size_t fitting = form.length == 0 ? 0 : 1;
        while (fitting > 0 && fitting < form.length && i + fitting < text.size()) {
            const auto byte = static_cast<unsigned char>(text[i + fitting]);
            const unsigned char low = fitting == 1 ? form.low : 0x80;
            const unsigned char high = fitting == 1 ? form.high : 0xBF;
            if (byte < low || byte > high) break;
            ++fitting;
        }
        if (fitting > 0 && fitting == form.length) {
            out.append(text.substr(i, fitting));
            i += fitting;
            continue;
        }
        if (firstBad && *firstBad == std::string_view::npos) *firstBad = i;
        out += kReplacementCharacter;
        // A character cut short is one replacement; the byte that cut it starts afresh.
        i += std::max<std::size_t>(fitting, 1);
    }
    return out;
}

std::string ExpandLineBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

LanguageReader::LanguageReader(const TextResource& resource, std::string_view language)
    : language_(language) {
    Fill(resource);
}

LanguageReader LanguageReader::KeysOnly() {
    LanguageReader reader;
    reader.keysOnly_ = true;
    return reader;
}

void LanguageReader::Fill(const TextResource& resource) {
    pugi::xml_document document;
    // A value of only spaces is still a value.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result parsed =
        document.load_buffer(resource.text.data(), resource.text.size(), options);
    if (!parsed) {
        LanguageResources::ReportOnce("text resource " + resource.name + ": malformed XML in " +
                                      resource.file.string() + " at byte " +
                                      std::to_string(parsed.offset) + ": " + parsed.description());
        return;
    }
    pugi::xml_node block = document.document_element().child(language_.c_str());
    if (!block) {
        LanguageResources::ReportOnce("text resource " + resource.name +
                                      ": no texts for language " + language_ + " in " +
                                      resource.file.string());
        return;
    }
    BadEncoding bad;
    int badTexts = 0;  // entries whose key or value needed repair
    for (pugi::xml_node entry : block.children()) {
        if (entry.type() != pugi::node_element) continue;
        pugi::xml_attribute name = entry.attribute("name");
        if (!name) {
            LanguageResources::ReportOnce("text resource " + resource.name + ": a <" +
                                          entry.name() + "> without a name in " +
                                          resource.file.string());
            continue;
        }
        const int repairsBefore = bad.repairs;
        std::string key = Repaired(name.as_string(), entry, resource, bad);
        const pugi::xml_text value = entry.text();
        std::string text =
            Repaired(value.get(), value.data() ? value.data() : entry, resource, bad);
        if (bad.repairs > repairsBefore) ++badTexts;
        auto [it, added] = XML_Strings.try_emplace(key, ExpandLineBreaks(text));
        // The first text of a key wins, as a lookup table built in order would keep it.
        if (!added)
            LanguageResources::ReportOnce("text resource " + resource.name + ": key \"" + key +
                                          "\" appears twice in " + resource.file.string());
    }
    if (badTexts > 0) {
        const std::string where =
            bad.line > 0 ? " at line " + std::to_string(bad.line) + " of " : " in ";
        LanguageResources::ReportOnce("text resource " + resource.name + ": invalid UTF-8" + where +
                                      resource.file.string() + " (" + std::to_string(badTexts) +
                                      (badTexts == 1 ? " text" : " texts") + "), shown as U+FFFD");
    }
    loaded_ = true;
}

std::string LanguageReader::getString(std::string_view key) const {
    if (auto it = XML_Strings.find(key); it != XML_Strings.end()) return it->second;
    if (keysOnly_) return std::string(key);
    Log::Error("text key \"" + std::string(key) + "\" is missing from the " + language_ + " texts");
    return "";
}

bool LanguageReader::HasKey(std::string_view key) const {
    return XML_Strings.find(key) != XML_Strings.end();
}

std::vector<std::string> LanguageReader::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(XML_Strings.size());
    for (const auto& entry : XML_Strings) keys.push_back(entry.first);
    std::ranges::sort(keys);
    return keys;
}

}  // namespace ww
