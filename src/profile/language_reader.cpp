#include "profile/language_reader.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/engine/log.h"

namespace ww {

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
    for (pugi::xml_node entry : block.children()) {
        if (entry.type() != pugi::node_element) continue;
        pugi::xml_attribute name = entry.attribute("name");
        if (!name) {
            LanguageResources::ReportOnce("text resource " + resource.name + ": a <" +
                                          entry.name() + "> without a name in " +
                                          resource.file.string());
            continue;
        }
        std::string key = name.as_string();
        auto [it, added] = XML_Strings.try_emplace(key, ExpandLineBreaks(entry.text().get()));
        // The first text of a key wins, as a lookup table built in order would keep it.
        if (!added)
            LanguageResources::ReportOnce("text resource " + resource.name + ": key \"" + key +
                                          "\" appears twice in " + resource.file.string());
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
