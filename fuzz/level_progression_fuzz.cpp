// The saved level progression ("levelProgression"): the bytes are the
// progression text (stored Base64-encoded, as the game saves it) and, once
// more, the stored value itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "profile/my_encriptation.h"

namespace {

using ww::LevelInfo;
using ww::LevelProgression;

constexpr int kLevels = 4;

// A keeper as the main menu starts it, with fresh records, after it read
// `stored` from the store.
std::unique_ptr<LevelProgression> LoadKeeper(const std::string& stored) {
    ww::fuzz::FreshStore().SetString(LevelProgression::prefsKey, stored);
    auto keeper = std::make_unique<LevelProgression>();
    for (int i = 0; i < kLevels; ++i) {
        auto level = std::make_shared<LevelInfo>();
        level->levelNumber = i + 1;
        keeper->levels.push_back(level);
    }
    keeper->selectedLevelIndex = 0;  // as Start sets it before loading
    keeper->LoadAllProgression();
    return keeper;
}

void CheckLoaded(const LevelProgression& keeper) {
    FUZZ_CHECK(keeper.levels.size() == std::size_t(kLevels));
    FUZZ_CHECK(!keeper.levels.front()->isLocked);  // level 1 is always playable
    FUZZ_CHECK(keeper.selectedLevelIndex >= 0 && keeper.selectedLevelIndex < kLevels);
    FUZZ_CHECK(keeper.GetCurrentLevelSelectedInfo() != nullptr);
    for (const auto& level : keeper.levels)
        FUZZ_CHECK(level->state == LevelInfo::SAFE || level->state == LevelInfo::UNDER_ATTACK);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ww::LogCapture quiet;
    std::string_view bytes = ww::fuzz::Bytes(data, size);

    auto keeper = LoadKeeper(ww::MyEncriptation::Encript(bytes));
    CheckLoaded(*keeper);
    // What was loaded is saved and read back unchanged.
    std::string saved = keeper->GetProgressionText();
    auto again = LoadKeeper(ww::MyEncriptation::Encript(saved));
    CheckLoaded(*again);
    FUZZ_CHECK(again->GetProgressionText() == saved);

    CheckLoaded(*LoadKeeper(std::string(bytes)));
    return 0;
}
