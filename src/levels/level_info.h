#pragma once
// One playable level: its fixed design data and the player's progress on it.
// Records are shared by the whole program (the main menu lists them, a battle
// scene holds the same record and writes its results into it), so they are
// held through shared pointers and never copied behind the keeper's back.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/game_currency.h"
#include "levels/level_colors_template.h"

namespace ww {

// Date and time of a record, to the second.
using LevelDateTime = std::chrono::sys_seconds;
// The minimum date (1 January of year 1, midnight), which a record keeps
// unless a save says otherwise.
LevelDateTime MinimumLevelDateTime();
// The general date-and-time text of a record: "MM/dd/yyyy HH:mm:ss".
std::string FormatLevelDateTime(LevelDateTime when);
// Reads that text back; nullopt for any other text.
std::optional<LevelDateTime> ParseLevelDateTime(std::string_view text);

// The design data of a level as a level file describes it; the level-data
// loader fills one and builds the record from it.
struct LevelInfoData {
    std::string image;  // sprite of the level screen's picture
    int levelNumber = 1;
    std::vector<Price> currencyRewards;
    bool unlockNewFeature = false;
    bool hideTowerMesh = false;
    int startingCoins = 120;
    int totalWaves = 10;
    int villageLifes = 10;
    std::shared_ptr<LevelColorsTemplate> colors;
};

class LevelInfo {
public:
    enum STATE { SAFE = 0, UNDER_ATTACK = 1 };

    LevelInfo() = default;
    // A record with these design values and no progress yet.
    explicit LevelInfo(const LevelInfoData& data);

    // Fields in their declared order.
    std::string image;
    int levelNumber = 1;
    STATE state = SAFE;
    bool isLocked = true;
    std::vector<Price> currencyRewards;
    bool unlockNewFeature = false;
    int stars = 0;  // of the latest victory; 0 means never won
    int timesWon = 0;
    int timesLost = 0;
    LevelDateTime lastTimePlayed = MinimumLevelDateTime();
    bool hideTowerMesh = false;
    int startingCoins = 120;
    int totalWaves = 10;
    int villageLifes = 10;
    std::shared_ptr<LevelColorsTemplate> colors;

    // "lvl3name" for level 3: the text key of its name and its identity in saves.
    std::string nameRef() const;
    // "Level 3" for level 3.
    std::string sceneName() const;
    bool alreadyPlayerd() const { return stars > 0; }

    std::string GetNameTxt() const;
    std::string GetStatusTxt() const;

    bool HasCurrencyReward(GameCurrency::CURRENCY kind) const;
    bool HasDiamondsRewards() const { return HasCurrencyReward(GameCurrency::DIAMONTS); }
    bool HasAirstikeRewards() const { return HasCurrencyReward(GameCurrency::AIRSTRIKES); }
    // The first reward of that kind, if any.
    std::optional<Price> GetCurrencyReward(GameCurrency::CURRENCY kind) const;
    std::optional<Price> GetDiamondsRewards() const {
        return GetCurrencyReward(GameCurrency::DIAMONTS);
    }
    std::optional<Price> GetAirstikeRewards() const {
        return GetCurrencyReward(GameCurrency::AIRSTRIKES);
    }

    // One more victory or defeat on this level; the counts stop at the largest int.
    void CountWin();
    void CountLoss();

    // Enemies over all the level's waves.
    int GetTotalEnemies() const;
    // Diamonds paid for the first victory: 30 for levels 1-5, then 5 more
    // every 10 levels.
    int GetDiamontsRewards() const;
    // Stars for finishing with `lifesRemaning` lives: a third of the level's
    // lives per star; extra lives bought before the battle can give 4 or more.
    int GetStars(int lifesRemaning) const;

    // The record's part of the saved progression: seven fields, each ended by ",".
    std::string GetSaveText() const;

    enum class SaveRead { Read, OtherLevel, Unreadable };
    // Takes the progress from one saved piece. A piece naming another level,
    // or one with a field that cannot be read (a negative count included),
    // leaves the record as it was.
    // Field 6 (stars) is optional; field 3 (the date) may hold any text.
    SaveRead ReadSaveText(std::string_view piece);
};

}  // namespace ww
