#pragma once
// What happened in the battle being played, for the run report and for
// people reading a headless run: counted where it happens (the spawner, the
// enemies, the village gate, the air strike, the end screens), reset when a
// battle scene wakes and kept until the next one does.
#include <map>
#include <string>

namespace ww {

struct BattleStats {
    // What the player did with one kind of troop ("archer", "scarecrow").
    struct TroopCounts {
        int bought = 0, upgraded = 0, sold = 0;
    };

    static inline int wavesStarted = 0;       // wave banners shown
    static inline int enemiesSpawned = 0;     // enemy lives started
    static inline int enemiesAtGate = 0;      // enemies that reached the village gate
    static inline int airstrikesUsed = 0;     // strikes started (each spends one)
    static inline int victoryStars = 0;       // stars the victory screen counted from the record
    static inline int endScreenDiamonds = 0;  // diamonds the end screens credited to the wallet
    static inline int coinsEarned = 0;  // coins paid into the wallet (kills, bonuses, refunds)
    static inline int coinsSpent = 0;   // coins the wallet paid out
    static inline std::map<std::string, TroopCounts> troops;  // by kind, in name order

    static void Reset() {
        wavesStarted = enemiesSpawned = enemiesAtGate = 0;
        airstrikesUsed = victoryStars = endScreenDiamonds = 0;
        coinsEarned = coinsSpent = 0;
        troops.clear();
    }
};

}  // namespace ww
