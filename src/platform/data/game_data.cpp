/*
 * Holds one process-wide data folder that PathOf joins names onto, and searches a list of
 * candidates for a usable one. The search itself leaves the folder in use alone: the root found by
 * Locate reaches PathOf only through SetRoot, and a failed Locate goes to DescribeMissing for its
 * text.
 */
#include "platform/data/game_data.h"

#include <system_error>

#ifndef WALLWATCH_DATA_DIR
#define WALLWATCH_DATA_DIR "data"
#endif

namespace ww::GameData {
namespace {

std::filesystem::path& RootSetting() {
    // Built on the first call, so Root() also works when another file's static initialiser asks
    // for it.
    static std::filesystem::path root = WALLWATCH_DATA_DIR;
    return root;
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

const std::filesystem::path& Root() {
    return RootSetting();
}

void SetRoot(std::filesystem::path root) {
    RootSetting() = std::move(root);
}

std::string PathOf(const std::string& relative) {
    // An absolute `relative` replaces the root instead of being joined to it.
    return (Root() / relative).string();
}

bool LooksLikeGameData(const std::filesystem::path& folder) {
    return IsFolder(folder / "levels") && IsFolder(folder / "templates");
}

Location Locate(const std::filesystem::path& chosen, const std::filesystem::path& program) {
    Location location;
    if (!chosen.empty()) {
        location.tried.push_back(chosen);
    } else {
        if (!program.empty()) {
            const std::filesystem::path folder = program.parent_path();
            location.tried.push_back(folder / "data");
            // For /opt/ww/bin/game this is /opt/ww/share/wallwatch/data: the ".." is folded as
            // text, without looking at the disk.
            location.tried.push_back(
                (folder / ".." / "share" / "wallwatch" / "data").lexically_normal());
        }
        location.tried.push_back(WALLWATCH_DATA_DIR);
    }
    for (const auto& candidate : location.tried) {
        if (LooksLikeGameData(candidate)) {
            location.root = candidate;
            break;
        }
    }
    return location;
}

std::string DescribeMissing(const Location& location) {
    std::string text = "no game data (folders \"levels\" and \"templates\") in ";
    for (std::size_t i = 0; i < location.tried.size(); ++i) {
        // The separator goes before each entry but the first, and the last one gets " or ".
        if (i > 0) text += i + 1 == location.tried.size() ? " or " : ", ";
        text += location.tried[i].string();
    }
    return text;
}

}  // namespace ww::GameData
