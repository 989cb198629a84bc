/*
 * Fills the class-wide balance numbers from the remote configuration service, driven by one table
 * that pairs each key with its variable and default. Awake subscribes to the service's completion
 * event and starts a fetch; each report runs the LoadValues overload that takes a response, which
 * applies every row and then looks at the status. A failed or pending fetch starts the TryAgain
 * coroutine, which waits and fetches again, closing the loop. retry_ holds at most one such wait,
 * and instance keeps a second downloader from joining in.
 */
#include "tuning/remote_config_downloader.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ww {
namespace {

using RCD = RemoteConfigDownloader;
using Kind = RCD::TuningValue::Kind;

// Each row sets exactly one of the two pointers, and it must suit the kind: Apply dereferences by
// kind without a test, while the fill and clear loops go by whichever pointer is set. Int defaults
// pass through a float, which is exact for whole numbers up to 16777216.
const std::array<RCD::TuningValue, 21> kTable{{
    {"CoinsPerDiamonts", Kind::Int, &RCD::CoinsPerDiamonts, nullptr, 35},
    {"DiamontsPerEnemies", Kind::Int, &RCD::DiamontsPerEnemies, nullptr, 14},
    {"DiamontsPerEnemiesPowFactor", Kind::Float, nullptr, &RCD::DiamontsPerEnemiesPowFactor, 1.25f},
    {"DiamontsPerEnemiesLostFactor", Kind::Float, nullptr, &RCD::DiamontsPerEnemiesLostFactor,
     0.4f},
    {"CoinsPerEnemy", Kind::Int, &RCD::CoinsPerEnemy, nullptr, 33},
    {"EnemiesPerWavePowFactor", Kind::Float, nullptr, &RCD::EnemiesPerWavePowFactor, 1.75f},
    {"EnemiesPerWaveSumFactor", Kind::Int, &RCD::EnemiesPerWaveSumFactor, nullptr, 2},
    {"EnemiesPerWaveLevelDivFactor", Kind::Int, &RCD::EnemiesPerWaveLevelDivFactor, nullptr, 30},
    {"BaseTimeBetweenSpawnTime", Kind::Float, nullptr, &RCD::BaseTimeBetweenSpawnTime, 4.0f},
    {"MinTimeToShowAds", Kind::WholeSeconds, nullptr, &RCD::MinTimeToShowAds, 180},
    {"DiamontsPerUser", Kind::Int, &RCD::DiamontsPerUser, nullptr, 2000},
    {"EnemiesBaseSpeed", Kind::Float, nullptr, &RCD::EnemiesBaseSpeed, 3.0f},
    {"ScarecrowRangeRadious", Kind::Float, nullptr, &RCD::ScarecrowRangeRadious, 10.0f},
    {"ScarecrowMaxLife", Kind::Int, &RCD::ScarecrowMaxLife, nullptr, 40},
    {"SpikesMaxDamage", Kind::Int, &RCD::SpikesMaxDamage, nullptr, 100},
    {"AirstrikesPerAd", Kind::Int, &RCD::AirstrikesPerAd, nullptr, 8},
    {"VillageExtraLifePrice", Kind::Int, &RCD::VillageExtraLifePrice, nullptr, 25},
    {"fastWaveMaxCoins", Kind::Int, &RCD::fastWaveMaxCoins, nullptr, 50},
    {"UpgradePowFactor", Kind::Float, nullptr, &RCD::UpgradePowFactor, 1.73f},
    {"ExtraCoinsStartingPrice", Kind::Int, &RCD::ExtraCoinsStartingPrice, nullptr, 5},
    {"ExtraCoinsCount", Kind::Int, &RCD::ExtraCoinsCount, nullptr, 30},
}};

// Bad remote texts already reported, by key, so a service that keeps sending
// the same bad value does not fill the log on every retry.
std::map<std::string, std::string, std::less<>>& ReportedBadValues() {
    // std::less<> allows look-ups by string_view without building a string for each one.
    static std::map<std::string, std::string, std::less<>> reported;
    return reported;
}

// Only the last bad text per key is remembered: the same text twice running is logged once, but
// "a", then "b", then "a" again gives three warnings.
void ReportBadValue(const RemoteConfig& config, std::string_view key, const char* expected,
                    std::string_view fallback) {
    std::string text = config.GetString(key);
    auto& reported = ReportedBadValues();
    if (auto it = reported.find(key); it != reported.end() && it->second == text) return;
    reported.insert_or_assign(std::string(key), text);
    constexpr std::size_t kShown = 64;  // a runaway value must not flood the log
    // Shortened for the log only; the comparison above uses the full text, so two long values that
    // differ after 64 characters are still told apart.
    std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
    Log::Warning("Remote config value \"" + std::string(key) + "\" = \"" + shown + "\" is not " +
                 expected + "; keeping the built-in default " + std::string(fallback));
}

// A value the service holds but cannot read as a number answers whatever
// default it is given: two different defaults tell it apart from a real value.
int ReadInt(const RemoteConfig& config, std::string_view key, int fallback) {
    int value = config.GetInt(key, fallback);
    if (value == fallback && config.HasKey(key)) {
        // Steps down at INT_MAX, where adding 1 would overflow.
        int other = fallback == INT_MAX ? fallback - 1 : fallback + 1;
        if (config.GetInt(key, other) == other)
            ReportBadValue(config, key, "a whole number", std::to_string(fallback));
    }
    return value;
}

std::string FloatText(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the string is built from the end pointer; 1.25f
    // comes out as "1.25".
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

float ReadFloat(const RemoteConfig& config, std::string_view key, float fallback) {
    float value = config.GetFloat(key, fallback);
    if (value == fallback && config.HasKey(key)) {
        // Adding 1 must yield a different float, or a genuine value equal to the fallback would be
        // reported as bad. That holds for the table's defaults but fails from 16777216 up.
        float other = fallback + 1.0f;
        if (config.GetFloat(key, other) == other)
            ReportBadValue(config, key, "a number", FloatText(fallback));
    }
    return value;
}

void Apply(const RemoteConfig& config, const RCD::TuningValue& row) {
    switch (row.kind) {
        case Kind::Int:
            *row.intValue = ReadInt(config, row.key, int(row.builtInDefault));
            break;
        case Kind::WholeSeconds:
            *row.floatValue = float(ReadInt(config, row.key, int(row.builtInDefault)));
            break;
        case Kind::Float:
            *row.floatValue = ReadFloat(config, row.key, row.builtInDefault);
            break;
    }
}

}  // namespace

std::span<const RCD::TuningValue> RemoteConfigDownloader::Table() {
    return kTable;
}

void RemoteConfigDownloader::UseBuiltInValues() {
    for (const TuningValue& row : kTable) {
        if (row.intValue) *row.intValue = int(row.builtInDefault);
        if (row.floatValue) *row.floatValue = row.builtInDefault;
    }
}

// Returns no values itself: the result arrives through fetchCompleted, so it reaches the table
// only while a downloader is subscribed.
void RemoteConfigDownloader::LoadValues() {
    Services::remoteConfig().FetchConfigs(UserAttributes{}, AppAttributes{});
}

void RemoteConfigDownloader::LoadValues(const ConfigResponse& response) {
    const RemoteConfig& config = Services::remoteConfig();
    // Done whatever the status, so even a failed first fetch replaces the starting zeros, with
    // defaults where the service has no usable value.
    for (const TuningValue& row : kTable) Apply(config, row);
    switch (response.status) {
        case ConfigRequestStatus::Failed:
        case ConfigRequestStatus::Pending:
            ScheduleRetry();
            break;
        case ConfigRequestStatus::Success:
            Log::Info("Remote config loaded");
            // Starting the count again means the next failure is logged at info level once more.
            failedFetches_ = 0;
            // A retry still waiting has nothing left to fetch.
            StopCoroutine(retry_);
            retry_ = {};
            break;
        // The table has been filled, but no retry is scheduled and one already waiting is left to
        // run.
        case ConfigRequestStatus::None:
            break;
    }
}

void RemoteConfigDownloader::ScheduleRetry() {
    // One retry at a time: a second failure report restarts the wait instead
    // of doubling the fetches.
    StopCoroutine(retry_);
    // The new handle is kept so that a later report can stop this wait.
    retry_ = StartCoroutine(TryAgain());
}

Routine RemoteConfigDownloader::TryAgain() {
    // Offline is the normal state of a desktop without a configuration
    // server: said once for people, every later retry only for developers.
    ++failedFetches_;
    Log::Write(failedFetches_ == 1 ? LogLevel::Info : LogLevel::Debug,
               "Remote config could not be loaded; trying again in 30 seconds");
    co_await WaitForSeconds(kRetrySeconds);
    // Cleared first: the fetch may report (and schedule the next retry) at once.
    retry_ = {};
    LoadValues();
}

// Pending and None both count as not ready, so during a retry's fetch this can turn false again.
bool RemoteConfigDownloader::IsReady() {
    auto status = Services::remoteConfig().lastRequestStatus();
    return status == ConfigRequestStatus::Failed || status == ConfigRequestStatus::Success;
}

std::string RemoteConfigDownloader::GetString(std::string_view key) {
    return Services::remoteConfig().GetString(key, "");
}

int RemoteConfigDownloader::GetInt(std::string_view key) {
    return Services::remoteConfig().GetInt(key, 0);
}

float RemoteConfigDownloader::GetFloat(std::string_view key) {
    return Services::remoteConfig().GetFloat(key, 0.0f);
}

// Truncates as C++ division does: 7 / -2 gives -3, not -4.
int RemoteConfigDownloader::SafeDivide(int numerator, int divisor) {
    if (divisor == 0) return 0;
    // INT_MIN / -1 does not fit: saturate rather than overflow.
    std::int64_t quotient = std::int64_t(numerator) / divisor;
    // Only the upper bound needs a test, since no int quotient falls below INT_MIN.
    return quotient > INT_MAX ? INT_MAX : int(quotient);
}

void RemoteConfigDownloader::ClearValues() {
    for (const TuningValue& row : kTable) {
        if (row.intValue) *row.intValue = 0;
        if (row.floatValue) *row.floatValue = 0;
    }
    // Without this, a bad text already seen before the clearing would not be warned about again.
    ReportedBadValues().clear();
}

void RemoteConfigDownloader::Awake() {
    if (instance && instance != this) {
        // Returns before subscribing or fetching, so the duplicate never fills the table.
        Destroy(gameObject());
        return;
    }
    instance = this;
    // Subscribed before the fetch below, because the service may report completion during the call
    // itself.
    completed_ = Subscription<const ConfigResponse&>(
        Services::remoteConfig().fetchCompleted,
        [this](const ConfigResponse& response) { LoadValues(response); });
    LoadValues();
    DontDestroyOnLoad(gameObject());
}

void RemoteConfigDownloader::OnDestroy() {
    completed_.Reset();
    // A duplicate being destroyed must not clear the pointer to the downloader that stays.
    if (instance == this) instance = nullptr;
}

}  // namespace ww
