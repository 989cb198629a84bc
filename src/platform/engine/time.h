#pragma once
// Frame clock values, read by game code as Time::deltaTime etc. The engine
// writes them once per frame from its clock (manual in tests, real in the game).
namespace ww {

class Time {
public:
    static inline float deltaTime = 0;  // scaled by timeScale
    static inline float unscaledDeltaTime = 0;
    // Accumulated clocks are doubles so that long runs and exact waits stay exact.
    static inline double time = 0;          // game time since start (scaled)
    static inline double unscaledTime = 0;  // real time since start
    static inline double realtimeSinceStartup = 0;
    static inline double timeSinceLevelLoad = 0;  // game time since the active scene loaded
    static inline float fixedDeltaTime = 0.02f;   // physics step, in game time
    static inline double fixedTime = 0;
    static inline float timeScale = 1;  // the battle speed
    static inline int frameCount = 0;
    static inline int targetFrameRate = -1;
    static inline bool screenNeverSleeps = false;

    static void Reset();
};

}  // namespace ww
