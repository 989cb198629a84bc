#pragma once
// The progression keeper: the ordered level records, which of them are
// unlocked, the level selected in the main menu, and the saved progress.
//
// It starts in the main menu and lives for the whole run; a second keeper
// from a later scene removes itself. In any other scene it does nothing.
//
// Saved value (key "levelProgression"): the Base64 form of the records' save
// texts in level order, each followed by "?". A record's save text is
//   nameRef,timesWon,timesLost,lastTimePlayed,state,s|n (locked),stars,
// e.g. "lvl3name,1,0,01/01/0001 00:00:00,0,n,2,".
//
// A damaged save never stops the game. A value that is not Base64, or in
// which no piece belongs to its level, counts as no save at all: the levels
// start over as on a first start. A piece that cannot be read is skipped, as
// a missing one is: its record keeps its values. Either is logged once per
// load. Level 1 is always left playable.
#include <memory>
#include <string>
#include <vector>

#include "levels/level_info.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace ww {

class LevelProgression : public Component {
public:
    static inline const std::string prefsKey = "levelProgression";
    static inline bool wonLastLevel = false;  // the last finished battle was a victory
    static inline LevelProgression* instance = nullptr;

    // All playable levels in play order (level number = position + 1).
    std::vector<std::shared_ptr<LevelInfo>> levels;
    int lastLevelPlayed = 0;      // 1-based position of the last unlocked level
    int selectedLevelIndex = -1;  // 0-based; -1 until the progression is ready

    static bool HasAnySave();
    // The live keeper's selected record, or null.
    static LevelInfo* selectedLevel();
    LevelInfo* GetCurrentLevelSelectedInfo() const;

    // Unlocks level number `currentLevel` + 1, when there is one.
    void UnlcokNextLevel(int currentLevel);
    // Whether 1-based level `i` is locked (0 answers for level 1). Beyond the
    // last level: an error is logged and the answer is false.
    bool IsLevelLocked(int i) const;

    void SaveAllProgression();
    void LoadAllProgression();
    void ResetarNiveis();

    // The text SaveAllProgression encodes.
    std::string GetProgressionText() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    bool IsReady() const { return active_ && selectedLevelIndex != -1; }
    // False when no piece belonged to its level: the save is as good as none.
    bool LoadFrom(const std::string& progressionText);
    // The values a first start gives the record at `position`.
    void StartOver(std::size_t position);
    void RepairUnlocks();
    void ShowSelection();

    bool active_ = false;  // this is the live keeper, started in the main menu
    Subscription<const std::string&> sceneLoaded_;
};

}  // namespace ww
