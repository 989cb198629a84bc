#pragma once
// Where the game's read-only data lives: levels, templates, troops, upgrades,
// animations and texts, one folder with those sub-folders.
//
// The program settles the folder once at start-up (Locate, then SetRoot)
// before anything reads a file; until then Root() is the folder the build was
// configured with, which is what tests and the build tree use.
//
// Locate tries, in order, and takes the first folder that holds "levels" and
// "templates":
//   1. the folder given on the command line (--game-data DIR): only that one,
//      so a typo is reported instead of quietly playing other data;
//   2. "data" next to the program (an unpacked archive);
//   3. "../share/wallwatch/data" from the program's folder (cmake --install);
//   4. the source tree's data folder the build was configured with.
#include <filesystem>
#include <string>
#include <vector>

namespace ww::GameData {

const std::filesystem::path& Root();
void SetRoot(std::filesystem::path root);
// Root() / relative, as text for the readers that take a path string.
std::string PathOf(const std::string& relative);

// Whether `folder` holds the sub-folders every run needs.
bool LooksLikeGameData(const std::filesystem::path& folder);

struct Location {
    std::filesystem::path root;                // empty when nothing was found
    std::vector<std::filesystem::path> tried;  // every candidate, in order
    bool found() const { return !root.empty(); }
};
// `chosen`: the --game-data folder, or empty. `program`: the running
// program's own path (/proc/self/exe), or empty when unknown.
Location Locate(const std::filesystem::path& chosen, const std::filesystem::path& program);
// "no game data in A, B or C" for a failed Locate.
std::string DescribeMissing(const Location& location);

}  // namespace ww::GameData
