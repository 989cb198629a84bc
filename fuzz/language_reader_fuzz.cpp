// The text resources (data/Lang/*.xml): the bytes as a resource's file, read
// for both languages the game ships.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "profile/language_reader.h"
#include "profile/language_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ww::LogCapture quiet;
    std::string_view bytes = ww::fuzz::Bytes(data, size);
    ww::TextResource resource{"Lang/FUZZ", "fuzz/Lang/FUZZ.xml", std::string(bytes)};
    for (const char* language : {"English", "Portuguese"}) {
        ww::LanguageResources::ForgetReports();  // the reports of one input only
        ww::LanguageReader reader(resource, language);
        FUZZ_CHECK(reader.language() == language);
        FUZZ_CHECK(!reader.answersWithKeys());
        if (!reader.isLoaded()) FUZZ_CHECK(reader.XML_Strings.empty());
        for (const std::string& key : reader.Keys()) {
            FUZZ_CHECK(reader.HasKey(key));
            FUZZ_CHECK(reader.getString(key) == reader.XML_Strings.at(key));
        }
    }
    ww::LanguageResources::ForgetReports();
    // Every backslash-n becomes a line break, so none is left.
    FUZZ_CHECK(ww::ExpandLineBreaks(bytes).find("\\n") == std::string::npos);
    return 0;
}
