/*
 * Turns the level records into one encoded string in the key-value store and back, and puts the
 * unlocks in order after reading. Awake claims the single instance in the main menu; Start then
 * loads the save or starts afresh, and both ways end with the camera and menu labels brought up to
 * date. From then on scene loads and the application's quit write the progress. selectedLevelIndex
 * doubles as the readiness mark: while it is -1, IsReady is false and neither event saves.
 */
#include "levels/level_progression.h"

#include <algorithm>
#include <optional>

#include "common/scene_names.h"
#include "levels/camera_positions.h"
#include "levels/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "profile/my_encriptation.h"

namespace ww {

namespace {

// Keeps empty pieces, so positions stay aligned with the separators: "a?b?" gives "a", "b" and "",
// and an empty text gives one empty piece.
std::vector<std::string> SplitPieces(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool InMainMenu() {
    return Engine::exists() && Engine::current().scenes().activeSceneName() == kMainMenuScene;
}

void SendCameraTo(int positionIndex) {
    if (CameraPositions::instance) CameraPositions::instance->GoToPosition(positionIndex);
}

void RefreshMenuLabels() {
    if (MainMenu::instance) MainMenu::instance->SetInfo();
}

}  // namespace

// ---------------------------------------------------------------- queries

bool LevelProgression::HasAnySave() {
    return Services::store().HasKey(prefsKey);
}

LevelInfo* LevelProgression::selectedLevel() {
    return instance ? instance->GetCurrentLevelSelectedInfo() : nullptr;
}

LevelInfo* LevelProgression::GetCurrentLevelSelectedInfo() const {
    if (selectedLevelIndex < 0 || selectedLevelIndex >= int(levels.size())) return nullptr;
    return levels[std::size_t(selectedLevelIndex)].get();
}

// The 1-based number is used unshifted as a 0-based index, which lands on the following level: 3
// opens levels[3], that is level 4. The last level's number equals the list size and is turned
// away. Only the lock changes here, not the state.
void LevelProgression::UnlcokNextLevel(int currentLevel) {
    if (currentLevel < 0 || currentLevel >= int(levels.size())) return;
    levels[std::size_t(currentLevel)]->isLocked = false;
}

bool LevelProgression::IsLevelLocked(int i) const {
    int position = i - 1;
    // The size is cast to int because position can be -1 here; compared as unsigned it would look
    // huge and level 0 would end in the error.
    if (position < int(levels.size())) {
        position = std::max(position, 0);
        // This second check is for an empty list, where the clamped position 0 does not exist
        // either and the call must reach the error below.
        if (position < int(levels.size())) return levels[std::size_t(position)]->isLocked;
    }
    Log::Error("LevelProgression: o nivel " + std::to_string(i) + " nao existe (" +
               std::to_string(levels.size()) + " niveis)");
    return false;
}

// ---------------------------------------------------------------- saving

std::string LevelProgression::GetProgressionText() const {
    std::string text;
    for (const auto& level : levels) {
        text += level->GetSaveText();
        text += '?';
    }
    return text;
}

// Rewrites the whole value from the records in memory, so it must not run before the save has been
// read; the event handlers ask IsReady first for that reason.
void LevelProgression::SaveAllProgression() {
    KeyValueStore& store = Services::store();
    store.SetString(prefsKey, MyEncriptation::Encript(GetProgressionText()));
    store.Flush();
}

void LevelProgression::LoadAllProgression() {
    std::optional<std::string> text =
        MyEncriptation::TryDecript(Services::store().GetString(prefsKey));
    // An undecodable value and a text without one matching piece take the same path. LoadFrom may
    // already have changed records by the time it returns false, and ResetarNiveis then overwrites
    // their progress.
    if (!text || !LoadFrom(*text)) {
        // Nothing of it can be trusted: start over as on a first start.
        Log::Warning("LevelProgression: the saved \"" + prefsKey +
                     "\" holds no readable level; the levels start over");
        ResetarNiveis();
    }
    ShowSelection();
}

// Matches pieces to levels purely by position, then lets RepairUnlocks settle the locks. The
// caller must have set selectedLevelIndex to a usable value, since it moves only when an unlocked
// level is found.
bool LevelProgression::LoadFrom(const std::string& progressionText) {
    std::vector<std::string> pieces = SplitPieces(progressionText, '?');
    std::vector<std::size_t> unreadable;
    int read = 0;
    lastLevelPlayed = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        LevelInfo& level = *levels[i];
        // With "a?b?" and four levels, the third meets the empty piece after the last separator
        // and the fourth has no piece at all; both start over.
        if (i < pieces.size() && !pieces[i].empty()) {  // the save ends with a '?'
            switch (level.ReadSaveText(pieces[i])) {
                case LevelInfo::SaveRead::Read:
                    ++read;
                    break;
                // Neither counted as read nor listed in the warning, so a save made up only of
                // such pieces makes the load fail.
                case LevelInfo::SaveRead::OtherLevel:
                    break;
                case LevelInfo::SaveRead::Unreadable:
                    unreadable.push_back(i);
                    break;
            }
        } else {
            // A level newer than the save starts as a fresh one. Left with its
            // data's SAFE state, winning the level before it would make it
            // count as won and open the level after it unplayed.
            StartOver(i);
        }
        // Later unlocked levels overwrite earlier ones: with levels 1 to 3 open, this ends at
        // lastLevelPlayed 3 and selectedLevelIndex 2.
        if (!level.isLocked) {
            lastLevelPlayed = int(i) + 1;
            selectedLevelIndex = int(i);
        }
    }
    // Returns before the repair, as the caller is about to reset the records anyway. An empty
    // level list ends here too.
    if (read == 0) return false;
    if (!unreadable.empty()) {
        std::string positions;
        for (std::size_t i : unreadable) positions += " " + std::to_string(i + 1);
        Log::Warning("LevelProgression: skipped unreadable saved levels:" + positions);
    }
    RepairUnlocks();
    return true;
}

void LevelProgression::StartOver(std::size_t position) {
    LevelInfo& level = *levels[position];
    // Only the first position starts unlocked; the rest wait for a victory.
    level.isLocked = position != 0;
    level.state = LevelInfo::UNDER_ATTACK;
    level.timesWon = level.timesLost = level.stars = 0;
}

void LevelProgression::RepairUnlocks() {
    // The first level is always playable; only a damaged save could say
    // otherwise, and a locked level has never been won.
    if (!levels.empty() && levels.front()->isLocked) {
        levels.front()->isLocked = false;
        // Without this, a SAFE state left on the first level would count as a win in the loop
        // below and open level 2.
        levels.front()->state = LevelInfo::UNDER_ATTACK;
        // Still 0 only when LoadFrom found no unlocked level; otherwise the later position it
        // found stands.
        if (lastLevelPlayed == 0) lastLevelPlayed = 1;
    }
    // A won level opens the next one. A level that is still locked has not
    // been won, whatever state its data gives it: counting it would let a
    // locked level open the one after it.
    for (std::size_t j = 0; j + 1 < levels.size(); ++j) {
        const LevelInfo& won = *levels[j];
        if (won.state == LevelInfo::SAFE && !won.isLocked && levels[j + 1]->isLocked) {
            levels[j + 1]->isLocked = false;
            // Stops the unlocking from running down the list. If level 1 is won and level 2 is
            // locked but marked SAFE, level 2 opens as UNDER_ATTACK, so the next pass does not
            // take it as won and level 3 stays locked.
            levels[j + 1]->state = LevelInfo::UNDER_ATTACK;
        }
    }
}

// Drops the stored value and gives the records their first-start progress. Nothing is written back
// here; the next save does that.
void LevelProgression::ResetarNiveis() {
    Services::store().DeleteKey(prefsKey);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        StartOver(i);
        LevelInfo& level = *levels[i];
        // Values outside the range move to its nearer end and others stay: 5 waves become 9, 20
        // become 16, 12 remain 12.
        level.totalWaves = std::clamp(level.totalWaves, 9, 16);
        level.startingCoins = std::clamp(level.startingCoins, 300, 1000);
        // Changes the kind of reward only; its amount is left as it is.
        for (Price& reward : level.currencyRewards)
            if (reward.currency == GameCurrency::COINS) reward.currency = GameCurrency::DIAMONTS;
    }
    lastLevelPlayed = 0;
    selectedLevelIndex = 0;
}

void LevelProgression::ShowSelection() {
    SendCameraTo(selectedLevelIndex);
    RefreshMenuLabels();
}

// ---------------------------------------------------------------- lifecycle

void LevelProgression::Awake() {
    if (!InMainMenu()) return;
    // Holds IsReady false until Start has chosen a selection.
    selectedLevelIndex = -1;
    // The earlier keeper holds the progress of this run, so the newcomer goes. It returns before
    // active_ is set, which makes its own Start and quit handler do nothing.
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    active_ = true;
    wonLastLevel = false;
    DontDestroyOnLoad(gameObject());
    // Progress is saved after every scene load; the first load, before this
    // keeper has read the save, must not overwrite it.
    sceneLoaded_ = Subscription<const std::string&>(Engine::current().scenes().sceneLoaded,
                                                    [this](const std::string&) {
                                                        if (IsReady()) SaveAllProgression();
                                                    });
}

void LevelProgression::Start() {
    if (!active_) return;
    // Set before loading because LoadFrom leaves the selection alone when no saved level is
    // unlocked.
    selectedLevelIndex = 0;
    if (HasAnySave()) {
        LoadAllProgression();
    } else {
        ResetarNiveis();
        SendCameraTo(0);
        RefreshMenuLabels();
    }
}

void LevelProgression::OnApplicationQuit() {
    if (IsReady()) SaveAllProgression();
}

void LevelProgression::OnDestroy() {
    // The handler captures this, so it has to be detached before the keeper goes away.
    sceneLoaded_.Reset();
    // A duplicate keeper is destroyed too, and must not clear the pointer to the live one.
    if (instance == this) instance = nullptr;
}

}  // namespace ww
