#pragma once
// The game's balance numbers, filled from the remote configuration service.
//
// Every value is class-wide and read directly by the code that uses it
// (RemoteConfigDownloader::CoinsPerEnemy). Each has a remote key spelled as
// its name and a built-in default that applies when the service holds no
// usable value for that key. Until the service's first completion report
// every value is 0, so consumers divide through SafeDivide.
//
// A remote value that is not a number of the value's kind ("lots", or "12.5"
// for a whole number) counts as missing: the built-in default applies and a
// warning is logged once for as long as the service keeps sending that text.
//
// One downloader lives per run: it survives scene loads, a second one removes
// itself, and a failed or pending fetch is retried 30 s (game time) later for
// as long as the service keeps failing. Being offline is not an error: the
// first failure is logged at info level, the retries after it at debug level,
// and a success at info level.
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/services/remote_config.h"

namespace ww {

class RemoteConfigDownloader : public Component {
public:
    static constexpr float kRetrySeconds = 30;

    static inline RemoteConfigDownloader* instance = nullptr;

    // The tuning table, in the order it is filled.
    static inline int CoinsPerDiamonts = 0;
    static inline int DiamontsPerEnemies = 0;
    static inline float DiamontsPerEnemiesPowFactor = 0;
    static inline float DiamontsPerEnemiesLostFactor = 0;
    static inline int CoinsPerEnemy = 0;
    static inline float EnemiesPerWavePowFactor = 0;
    static inline int EnemiesPerWaveSumFactor = 0;
    static inline int EnemiesPerWaveLevelDivFactor = 0;
    static inline float BaseTimeBetweenSpawnTime = 0;
    static inline float MinTimeToShowAds = 0;  // seconds; the remote value is a whole number
    static inline int DiamontsPerUser = 0;
    static inline float EnemiesBaseSpeed = 0;
    static inline float ScarecrowRangeRadious = 0;
    static inline int ScarecrowMaxLife = 0;
    static inline int SpikesMaxDamage = 0;
    static inline int AirstrikesPerAd = 0;
    static inline int VillageExtraLifePrice = 0;
    static inline int fastWaveMaxCoins = 0;
    static inline float UpgradePowFactor = 0;
    static inline int ExtraCoinsStartingPrice = 0;
    static inline int ExtraCoinsCount = 0;

    // One row of the table: where the value lives and what it falls back to.
    struct TuningValue {
        enum class Kind { Int, Float, WholeSeconds };  // WholeSeconds: read as int, kept as float
        std::string_view key;
        Kind kind;
        int* intValue;      // Int rows
        float* floatValue;  // Float and WholeSeconds rows
        float builtInDefault;
    };
    static std::span<const TuningValue> Table();

    // Starts a fetch with empty user and app attribute records.
    static void LoadValues();
    // Fills the table with the built-in values at once, as a player who never
    // reached the service has them (tests, benchmarks).
    static void UseBuiltInValues();
    // The service's completion report: fills the whole table and, after a
    // failed or pending fetch, schedules a retry.
    void LoadValues(const ConfigResponse& response);

    // True once the latest request has failed or succeeded.
    static bool IsReady();

    // Look-ups in the service's current configuration with the defaults "",
    // 0 and 0.0 (not the table's built-in defaults).
    static std::string GetString(std::string_view key);
    static int GetInt(std::string_view key);
    static float GetFloat(std::string_view key);

    // numerator / divisor truncated towards zero, or 0 for a divisor of 0 (a
    // tuning value that is not filled yet, or tuned to 0).
    static int SafeDivide(int numerator, int divisor);

    // Puts every value back to 0, as at program start, and forgets which bad
    // remote values were already reported. For tests and a fresh run.
    static void ClearValues();

    Routine TryAgain();

    void Awake() override;
    void OnDestroy() override;

private:
    void ScheduleRetry();

    Subscription<const ConfigResponse&> completed_;
    RoutineHandle retry_;
    int failedFetches_ = 0;  // since the last success
};

}  // namespace ww
