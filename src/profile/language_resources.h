#pragma once
// The packaged text resources: "Lang/ENG" is the file Lang/ENG.xml inside the
// game's data folder. The folder defaults to the one the build was configured
// with; tests (and a packaged game) point it elsewhere.
//
// Problems with a resource (missing, unreadable, malformed) are logged once per
// run for each file and problem, so a scene reload does not repeat them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ww {

struct TextResource {
    std::string name;            // "Lang/ENG"
    std::filesystem::path file;  // <data folder>/Lang/ENG.xml
    std::string text;            // the file's bytes
};

class LanguageResources {
public:
    static std::filesystem::path directory();
    // An empty path goes back to the built-in data folder.
    static void SetDirectory(std::filesystem::path directory);
    static std::filesystem::path FileOf(std::string_view resourceName);

    // The resource's text, or nothing (with the problem logged once).
    static std::optional<TextResource> Load(std::string_view resourceName);

    // Logs `message` as an error unless the same message was logged before.
    static void ReportOnce(const std::string& message);
    // Forgets what was reported, so the next problem is logged again.
    static void ForgetReports();
};

}  // namespace ww
