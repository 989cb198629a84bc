/*
 * Finds level records on disk by consecutive number and converts them into LevelInfo objects.
 * Loading the whole list and looking up one level share the same path, from LevelRecordPath
 * through LoadLevelRecord to MakeLevelInfo, but a lookup first tries the list held by
 * LevelProgression. Nothing is cached here, so each count or file read goes to the disk again.
 */
#include "scenes/level_catalog.h"

#include <filesystem>

#include "economy/price.h"
#include "levels/level_colors_template.h"
#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "platform/engine/log.h"

namespace ww {

namespace {

Color32 FromRgba8(const Rgba8& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

std::shared_ptr<LevelColorsTemplate> MakeColorsTemplate(const LevelColorsData& c) {
    auto colors = std::make_shared<LevelColorsTemplate>();
    colors->skyTopColor = FromRgba8(c.skyTopColor);
    colors->skyMedColor = FromRgba8(c.skyMedColor);
    colors->skyBotColor = FromRgba8(c.skyBotColor);
    colors->cloudsColor = FromRgba8(c.cloudsColor);
    colors->cloudShadowsColor = FromRgba8(c.cloudShadowsColor);
    colors->sunLightColor = FromRgba8(c.sunLightColor);
    colors->groundColor = FromRgba8(c.groundColor);
    colors->pathColor = FromRgba8(c.pathColor);
    return colors;
}

// Stops at the first missing number: with records 1, 2 and 4 the count is 2, and with no record 1
// it is 0.
int CountLevelRecords() {
    int count = 0;
    while (std::filesystem::exists(LevelRecordPath(count + 1))) ++count;
    return count;
}

std::shared_ptr<LevelInfo> MakeLevelInfo(const LevelRecordData& record) {
    LevelInfoData data;
    data.image = record.image;
    data.levelNumber = record.levelNumber;
    for (const PriceData& reward : record.currencyRewards)
        data.currencyRewards.emplace_back(GameCurrency::CURRENCY(reward.currency), reward.amount);
    data.unlockNewFeature = record.unlockNewFeature;
    data.hideTowerMesh = record.hideTowerMesh;
    data.startingCoins = record.startingCoins;
    data.totalWaves = record.totalWaves;
    data.villageLifes = record.villageLifes;
    data.colors = MakeColorsTemplate(record.colors);
    return std::make_shared<LevelInfo>(data);
}

std::vector<std::shared_ptr<LevelInfo>> LoadAllLevelInfos() {
    std::vector<std::shared_ptr<LevelInfo>> levels;
    const int count = CountLevelRecords();
    for (int n = 1; n <= count; ++n) {
        DataResult<LevelRecordData> record = LoadLevelRecord(LevelRecordPath(n));
        if (!record) {
            Log::Error(record.error);
            // Stopping instead of skipping keeps levels[n - 1] holding level n; a skipped record
            // would shift the later ones down by one.
            break;
        }
        levels.push_back(MakeLevelInfo(*record.value));
    }
    return levels;
}

std::shared_ptr<LevelInfo> FindLevelInfo(int number, std::string* error) {
    if (LevelProgression* progression = LevelProgression::instance) {
        // Levels count from 1, so level 3 is levels[2]. A number outside the list or an empty slot
        // falls through to the file, which yields a new object that the progression does not
        // share.
        if (number >= 1 && number <= int(progression->levels.size()))
            if (auto& level = progression->levels[std::size_t(number - 1)]) return level;
    }
    DataResult<LevelRecordData> record = LoadLevelRecord(LevelRecordPath(number));
    // The error text is written only on failure and only if the caller passed a pointer, so null
    // is allowed.
    if (!record) {
        if (error) *error = record.error;
        return nullptr;
    }
    return MakeLevelInfo(*record.value);
}

// Reads the record file even when LevelProgression already holds the level, because the path is
// derived from the record itself.
std::string FindLevelMapPath(int number, std::string* error) {
    DataResult<LevelRecordData> record = LoadLevelRecord(LevelRecordPath(number));
    if (!record) {
        if (error) *error = record.error;
        return "";
    }
    return MapPathFor(*record.value);
}

}  // namespace ww
