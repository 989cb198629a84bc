#pragma once
// Emits the battle's enemies wave by wave. StartBattle() runs one routine for
// the whole battle: 2 s of game time after the start the first wave's banner
// shows for 1 s (real time, while the battle runs), then the wave's enemies
// come from the pool one by one at random spawn points, GetTimeBetweenSpawn()
// apart (from the fourth wave on a wait may be halved, or quartered, by
// chance). Once the wave is out the spawner waits for it to be cleared, or
// for the fast-wave button, pauses 1 s of game time, pays 30 coins and goes
// on with the next wave. Once the last wave is cleared while the battle runs
// (a battle lost as its last enemy went may still be continued, so the
// spawner waits for it to run again), it declares victory 1 s later if the
// village still has lives.
//
// The fast-wave button shows between two waves (never after the last one):
// its bar empties in 6 real seconds while the battle runs, and calling the
// next wave early pays the bar's fill times fastWaveMaxCoins.
//
// Every timer here stands still while GameController::CanUpdate() is false,
// except the plain game-time waits (2 s at the start, 1 s before the victory,
// the icon's blink); no enemy is started then.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class GameObject;
class Image;
class Text;
class UIView;

class Spawner : public Component {
public:
    static inline Spawner* instance = nullptr;

    // Paid when a wave ends, however it ended (cleared or called early).
    static constexpr int kEndOfWaveCoins = 30;
    // Game seconds before the first wave, and between the last enemy of the
    // last wave and the victory.
    static constexpr float kFirstWaveDelay = 2;
    static constexpr float kVictoryDelay = 1;
    // Real seconds the wave banner stays up while the battle runs.
    static constexpr float kBannerSeconds = 1;
    // Game seconds between the end of a wave and the next banner.
    static constexpr float kEndOfWavePause = 1;
    // Real seconds the fast-wave bar takes to empty while the battle runs.
    static constexpr float kFastWaveSeconds = 6;
    // Real seconds the fast-wave bonus stays on screen.
    static constexpr float kEarnedCoinsSeconds = 4;
    // Game seconds the enemy icon stays red after a death.
    static constexpr float kBlinkSeconds = 0.4f;
    // Limits of the base wait between two enemies, in game seconds.
    static constexpr float kMinTimeBetweenSpawn = 0.01f;
    static constexpr float kMaxTimeBetweenSpawn = 8;
    // From this wave index on, a wait may be halved (twice) by chance.
    static constexpr int kFirstHastyWave = 3;
    // Enemies come out turned this far about the vertical axis.
    static constexpr float kSpawnYawDegrees = -90;

    Prefab heroPrefeb;                         // scene data
    std::vector<Ref<GameObject>> spawnPoints;  // scene data; at least one
    Ref<GameObject> heroSpawnPoint;            // scene data
    Ref<UIView> fastWaveView;
    // The fast-wave bar; its object carries the fast-wave button too.
    Ref<Image> fastWaveButtonBackground;
    bool ShouldFastWave = false;  // set by the button, cleared by the wave routine
    Ref<Image> enemyIcon;         // blinks red when an enemy dies
    Ref<Text> waveText;           // the banner's text
    // The fast-wave bonus; its parent object is shown and hidden as a whole.
    Ref<Text> earnedCoinsText;
    Ref<Text> waveUItext;  // the HUD wave counter
    float timeCount = 0;   // game seconds since the last enemy was started

    // The level record's wave count (0 without a battle controller or record).
    int totalWaves() const;
    // Index of the wave being played, from 0; 1 before the first wave starts.
    static int CurrentWave();
    int remeaningEnemies() const;

    // Starts the wave routine; the battle controller calls it once.
    void StartBattle();

    // Enemies of wave `wave` (from 0) of level `level`:
    // trunc(wave ^ (EnemiesPerWavePowFactor + level / EnemiesPerWaveLevelDivFactor))
    // + EnemiesPerWaveSumFactor, with an integer level term (0 for a divisor
    // of 0). Sizes past the int range saturate at its ends.
    static int GetWaveTotalEnemies(int wave, int level);
    // The base wait in game seconds between two enemies of the current wave.
    float GetTimeBetweenSpawn() const;
    // The same rule for any wave:
    // clamp(BaseTimeBetweenSpawnTime / totalWaves * (totalWaves - wave + 1)
    //       - levelNumber / 100 (whole hundreds), 0.01, 8).
    // A level without waves gets the longest wait.
    static float TimeBetweenSpawn(int wave, int totalWaves, int levelNumber);

    // The fast-wave button: calls the next wave now and pays for the time left.
    void ButtonFastWaveClick();
    // An enemy died: the enemy icon blinks.
    void UpdateRemaningTxt();
    // Puts a hero at heroSpawnPoint, unrotated, under the spawner.
    void SpawnHero();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine StartSpawner();
    Routine BannerPause();
    Routine SpawnWave();
    Routine SpawnOne();
    Routine EndOfWavePause();
    Routine LastWaveEnd();
    Routine FastWaveButtonRotine();
    Routine ShowEarnedCoinsText();
    Routine BlinkIcon();
    void ShowWaveBanner();
    void StartEnemy();
    void SetFastWaveFill(float amount);
    GameObject* EarnedCoinsHolder() const;
    int levelNumber() const;

    int waveCount = 1;
    RoutineHandle fastWaveRotineObj;
    RoutineHandle earnedCoinsRoutine_;
    bool warnedNoSpawnPoint_ = false;
};

}  // namespace ww
