#pragma once
// A private English text table for one test: written to a folder of its own,
// which the text reader uses until the object goes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "profile/language_resources.h"

namespace ww::test {

class EnglishTexts {
public:
    // `entries` is the inside of the English block, e.g. <t name="yes">Sure</t>.
    EnglishTexts(const std::string& name, const std::string& entries)
        : folder_(std::filesystem::temp_directory_path() /
                  ("ww_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_ / "Lang");
        std::ofstream(folder_ / "Lang" / "ENG.xml")
            << "<Texts><English>" << entries << "</English></Texts>";
        LanguageResources::SetDirectory(folder_);
    }
    ~EnglishTexts() {
        LanguageResources::SetDirectory({});
        std::filesystem::remove_all(folder_);
    }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    std::filesystem::path folder_;
};

}  // namespace ww::test
