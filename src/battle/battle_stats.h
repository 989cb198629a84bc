#pragma once
// What happened in the battle being played, for the run report and for
// people reading a headless run: counted where it happens (the spawner, the
// enemies, the village gate) and reset when a battle scene is left.
namespace ww {

struct BattleStats {
    static inline int wavesStarted = 0;    // wave banners shown
    static inline int enemiesSpawned = 0;  // enemy lives started
    static inline int enemiesAtGate = 0;   // enemies that reached the village gate

    static void Reset() { wavesStarted = enemiesSpawned = enemiesAtGate = 0; }
};

}  // namespace ww
