#pragma once
// The player's match statistics: one live object for the whole run, loaded
// from "userdata" when it starts and saved after each victory and when the
// application quits. A defeat only changes the counts in memory.
#include <string>

#include "platform/engine/component.h"

namespace ww {

class UserData : public Component {
public:
    static inline UserData* instance = nullptr;
    static inline const std::string prefs = "userdata";

    int matchesVictories = 0;
    int matchesLost = 0;
    int matchesNotFinished = 0;  // kept for the saved layout's history; never counted or saved
    int enemiesKilled = 0;
    bool isLoaded = false;

    int TotalMatches() const;

    // A finished battle's counts. Counts stop at the largest int instead of
    // wrapping to a negative number, which the next start would reject.
    void CountVictory(int killed);
    void CountDefeat(int killed);

    // Reads "userdata" (defeats, victories, kills) when it exists; a damaged
    // value is treated as missing. Marks the statistics loaded in every case.
    void Load();
    void Save();
    // The encoded "lost:won:killed:".
    std::string GetSaveString() const;
    // Reports the victories to the leaderboard when game services are there.
    void UpdateLeaderboardVictories();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    bool IsLive() const { return instance == this; }
};

}  // namespace ww
