/*
 * Checks how the downloader fills its class-wide values from a fake configuration service, and
 * when it asks that service again. A typical test creates the downloader, which sends its first
 * request at once, sets remote values on the fake, calls Answer to deliver a report and then reads
 * the static values. Retries run on engine time, so those tests step frames and count requests.
 * The values, the time scale and the installed service are shared by the whole process, so the
 * fixture resets them on both sides of a test.
 */
#include "tuning/remote_config_downloader.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/services/remote_config.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using RCD = RemoteConfigDownloader;

// The balance table as designed: key, where the value lives, built-in default.
struct Expected {
    const char* key;
    std::variant<int*, float*> value;
    double builtInDefault;
};

// The order matters: the first test compares this list with RCD::Table() index by index, so an
// entry added to one must be added to the other at the same place.
const std::vector<Expected> kExpected = {
    {"CoinsPerDiamonts", &RCD::CoinsPerDiamonts, 35},
    {"DiamontsPerEnemies", &RCD::DiamontsPerEnemies, 14},
    {"DiamontsPerEnemiesPowFactor", &RCD::DiamontsPerEnemiesPowFactor, 1.25},
    {"DiamontsPerEnemiesLostFactor", &RCD::DiamontsPerEnemiesLostFactor, 0.4},
    {"CoinsPerEnemy", &RCD::CoinsPerEnemy, 33},
    {"EnemiesPerWavePowFactor", &RCD::EnemiesPerWavePowFactor, 1.75},
    {"EnemiesPerWaveSumFactor", &RCD::EnemiesPerWaveSumFactor, 2},
    {"EnemiesPerWaveLevelDivFactor", &RCD::EnemiesPerWaveLevelDivFactor, 30},
    {"BaseTimeBetweenSpawnTime", &RCD::BaseTimeBetweenSpawnTime, 4.0},
    {"MinTimeToShowAds", &RCD::MinTimeToShowAds, 180},
    {"DiamontsPerUser", &RCD::DiamontsPerUser, 2000},
    {"EnemiesBaseSpeed", &RCD::EnemiesBaseSpeed, 3.0},
    {"ScarecrowRangeRadious", &RCD::ScarecrowRangeRadious, 10.0},
    {"ScarecrowMaxLife", &RCD::ScarecrowMaxLife, 40},
    {"SpikesMaxDamage", &RCD::SpikesMaxDamage, 100},
    {"AirstrikesPerAd", &RCD::AirstrikesPerAd, 8},
    {"VillageExtraLifePrice", &RCD::VillageExtraLifePrice, 25},
    {"fastWaveMaxCoins", &RCD::fastWaveMaxCoins, 50},
    {"UpgradePowFactor", &RCD::UpgradePowFactor, 1.73},
    {"ExtraCoinsStartingPrice", &RCD::ExtraCoinsStartingPrice, 5},
    {"ExtraCoinsCount", &RCD::ExtraCoinsCount, 30},
};

// The value as a double, whichever type it has.
double Read(const Expected& e) {
    return std::visit([](auto* p) { return double(*p); }, e.value);
}
// The float a default has in single precision (what the value must hold exactly).
double AsStored(const Expected& e) {
    // 0.4 as a float widens to about 0.400000006, which is not the double 0.4, so comparing Read
    // with the raw default would fail. The int defaults are whole and need no rounding.
    return std::holds_alternative<float*>(e.value) ? double(float(e.builtInDefault))
                                                   : e.builtInDefault;
}

class RemoteConfigDownloaderTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The values are statics that outlive an engine; one left over from another test would
        // break the checks for zero.
        RCD::ClearValues();
        Time::timeScale = 1;
        // Ownership passes to Services; config is a plain pointer, valid until TearDown resets the
        // services. The fake must be in place before a downloader is created, as creation already
        // sends a request.
        config = &Services::Install(std::make_unique<FakeRemoteConfig>());
    }
    void TearDown() override {
        EngineTest::TearDown();  // the downloader unsubscribes before the fake goes
        Services::ResetToDefaults();
        RCD::ClearValues();
        Time::timeScale = 1;
    }
    RCD* CreateDownloader(const std::string& name = "Remote config") {
        return GameObject::Create(name)->AddComponent<RCD>();
    }

    FakeRemoteConfig* config = nullptr;
    LogCapture log;
};

TEST_F(RemoteConfigDownloaderTest, TableListsEveryValueInFillOrderWithItsOwnNameAsKey) {
    auto table = RCD::Table();
    ASSERT_EQ(table.size(), kExpected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(kExpected[i].key);
        EXPECT_EQ(table[i].key, kExpected[i].key);
        // Addresses are compared, not values: all values are zero here, so a key tied to the wrong
        // variable would otherwise go unnoticed.
        void* expected = std::visit([](auto* p) -> void* { return p; }, kExpected[i].value);
        void* actual = table[i].intValue ? static_cast<void*>(table[i].intValue)
                                         : static_cast<void*>(table[i].floatValue);
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(RemoteConfigDownloaderTest, EveryValueIsZeroUntilTheFirstReport) {
    // The request is left unanswered, so the five frames show that passing time alone fills
    // nothing.
    CreateDownloader();
    Step(5);
    for (const Expected& e : kExpected) EXPECT_EQ(Read(e), 0.0) << e.key;
}

TEST_F(RemoteConfigDownloaderTest, AConfigurationWithoutKeysGivesExactlyTheBuiltInDefaults) {
    CreateDownloader();
    config->Answer(ConfigRequestStatus::Success);
    for (const Expected& e : kExpected) EXPECT_EQ(Read(e), AsStored(e)) << e.key;
}

TEST_F(RemoteConfigDownloaderTest, RemoteValuesReplaceEveryDefault) {
    CreateDownloader();
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        const Expected& e = kExpected[i];
        // MinTimeToShowAds is a float variable read from a whole number, so at index 9 it gets
        // 1009, while its neighbour at index 8 gets 8.5. A different value per index exposes a key
        // that fills the wrong variable, and halves are exact in a float, so plain equality works.
        if (std::holds_alternative<int*>(e.value) || std::string(e.key) == "MinTimeToShowAds")
            config->SetInt(e.key, int(1000 + i));
        else
            config->SetFloat(e.key, 0.5f + float(i));
    }
    config->Answer(ConfigRequestStatus::Success);
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        const Expected& e = kExpected[i];
        bool whole =
            std::holds_alternative<int*>(e.value) || std::string(e.key) == "MinTimeToShowAds";
        EXPECT_EQ(Read(e), whole ? double(1000 + i) : double(0.5f + float(i))) << e.key;
    }
}

TEST_F(RemoteConfigDownloaderTest, MinTimeToShowAdsIsReadAsWholeSeconds) {
    struct Case {
        const char* remote;
        float expected;
    };
    // "240.0" counts as whole; "240.5" does not and falls back to the default 180. The case before
    // it leaves 0, so that 180 cannot be a leftover.
    const Case cases[] = {{"240", 240.0f}, {"240.0", 240.0f}, {"0", 0.0f}, {"240.5", 180.0f}};
    CreateDownloader();
    for (const Case& c : cases) {
        config->SetString("MinTimeToShowAds", c.remote);
        config->Answer(ConfigRequestStatus::Success);
        EXPECT_EQ(RCD::MinTimeToShowAds, c.expected) << c.remote;
    }
}

// Whatever the origin and status of a report, the table is filled from what
// the service holds; only failed and pending reports schedule a fetch.
struct ReportCase {
    ConfigOrigin origin;
    ConfigRequestStatus status;
    bool retries;
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << "origin " << int(c.origin) << ", status " << int(c.status);
}

std::string ReportCaseName(const ::testing::TestParamInfo<ReportCase>& info) {
    // Indexed by the enums' numeric values, so the names must follow the enumerators' order. They
    // are joined without a separator, as in CachedFailed, because GoogleTest does not accept
    // spaces or punctuation in these names.
    const char* origins[] = {"Default", "Cached", "Remote"};
    const char* statuses[] = {"None", "Failed", "Success", "Pending"};
    return std::string(origins[int(info.param.origin)]) + statuses[int(info.param.status)];
}

class RemoteConfigReportTest : public RemoteConfigDownloaderTest,
                               public ::testing::WithParamInterface<ReportCase> {};

TEST_P(RemoteConfigReportTest, FillsTheTableAndRetriesOnlyAfterFailedOrPending) {
    CreateDownloader();
    ASSERT_EQ(config->requestCount(), 1);
    config->SetInt("CoinsPerEnemy", 50);
    config->Answer(GetParam().status, GetParam().origin);
    // The fake holds 50 for this key and nothing for ScarecrowMaxLife, so one value must come from
    // the service and the other from its default, even after a failed report.
    EXPECT_EQ(RCD::CoinsPerEnemy, 50);
    EXPECT_EQ(RCD::ScarecrowMaxLife, 40);
    StepSeconds(30.1f);
    EXPECT_EQ(config->requestCount(), GetParam().retries ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    OriginsAndStatuses, RemoteConfigReportTest,
    ::testing::Values(ReportCase{ConfigOrigin::Default, ConfigRequestStatus::None, false},
                      ReportCase{ConfigOrigin::Default, ConfigRequestStatus::Failed, true},
                      ReportCase{ConfigOrigin::Default, ConfigRequestStatus::Success, false},
                      ReportCase{ConfigOrigin::Default, ConfigRequestStatus::Pending, true},
                      ReportCase{ConfigOrigin::Cached, ConfigRequestStatus::Failed, true},
                      ReportCase{ConfigOrigin::Cached, ConfigRequestStatus::Success, false},
                      ReportCase{ConfigOrigin::Remote, ConfigRequestStatus::Success, false},
                      ReportCase{ConfigOrigin::Remote, ConfigRequestStatus::Pending, true}),
    ReportCaseName);

TEST_F(RemoteConfigDownloaderTest, AFailedFetchIsRetriedEvery30SecondsUntilOneSucceeds) {
    CreateDownloader();
    ASSERT_EQ(config->requestCount(), 1);
    config->Answer(ConfigRequestStatus::Failed, ConfigOrigin::Default);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "trying again in 30 seconds"));

    // 29.9 seconds are 1794 frames and the next 0.2 seconds 12 more, so the 30 second wait ends
    // between the two checks.
    StepSeconds(29.9f);
    EXPECT_EQ(config->requestCount(), 1);
    StepSeconds(0.2f);
    EXPECT_EQ(config->requestCount(), 2);

    config->Answer(ConfigRequestStatus::Failed, ConfigOrigin::Default);
    StepSeconds(30.1f);
    EXPECT_EQ(config->requestCount(), 3);

    config->SetInt("CoinsPerEnemy", 70);
    config->Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(RCD::CoinsPerEnemy, 70);
    // Long enough for four more waits; the unchanged count and the absence of routines show that
    // success ended the retrying.
    StepSeconds(120);
    EXPECT_EQ(config->requestCount(), 3);
    EXPECT_EQ(engine->routineCount(), 0u);
}

// Offline is the normal state of a desktop without a configuration server:
// no error, one line a person sees, the retries only at debug level.
TEST_F(RemoteConfigDownloaderTest, BeingOfflineIsSaidOnceAtInfoAndRetriedAtDebug) {
    CreateDownloader();
    // Each pass answers one request and steps past the wait, which brings the next. Of the four
    // failures the first is logged at Info and the other three at Debug.
    for (int fetch = 1; fetch <= 4; ++fetch) {
        ASSERT_EQ(config->requestCount(), fetch);
        config->Answer(ConfigRequestStatus::Failed, ConfigOrigin::Default);
        StepSeconds(30.1f);
    }
    const char* retry = "Remote config could not be loaded; trying again in 30 seconds";
    auto count = [&](LogLevel level) {
        int n = 0;
        for (const LogLine& line : log.lines()) n += line.level == level && line.text == retry;
        return n;
    };
    EXPECT_EQ(count(LogLevel::Info), 1);
    EXPECT_EQ(count(LogLevel::Debug), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    config->Answer(ConfigRequestStatus::Success, ConfigOrigin::Remote);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Remote config loaded"));

    // Offline again after a success is news again.
    config->Answer(ConfigRequestStatus::Failed, ConfigOrigin::Cached);
    StepSeconds(1);
    EXPECT_EQ(count(LogLevel::Info), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RemoteConfigDownloaderTest, TheRetryWaitFollowsTheGameTimeScale) {
    CreateDownloader();
    Time::timeScale = 0.5f;
    config->Answer(ConfigRequestStatus::Failed);
    // At half speed 59.5 real seconds are 29.75 game seconds; one more real second makes 30.25,
    // past the wait of 30.
    StepSeconds(59.5f);
    EXPECT_EQ(config->requestCount(), 1);
    StepSeconds(1.0f);
    EXPECT_EQ(config->requestCount(), 2);
}

TEST_F(RemoteConfigDownloaderTest, RepeatedFailureReportsKeepOneRetryNotOnePerReport) {
    CreateDownloader();
    config->Answer(ConfigRequestStatus::Pending);
    StepSeconds(10);
    // This report arrives 10 seconds into the first wait. 30.1 seconds later a wait kept from the
    // first report and one restarted by the second would both be over, so a count of 2 means a
    // single retry and 3 would mean one per report.
    config->Answer(ConfigRequestStatus::Failed);
    StepSeconds(30.1f);
    EXPECT_EQ(config->requestCount(), 2);
    StepSeconds(60);
    EXPECT_EQ(config->requestCount(), 2) << "no report came back, so nothing more is fetched";
}

TEST_F(RemoteConfigDownloaderTest, ASuccessWhileARetryWaitsCancelsIt) {
    CreateDownloader();
    config->Answer(ConfigRequestStatus::Failed);
    StepSeconds(10);
    config->Answer(ConfigRequestStatus::Success);
    // A retry left waiting would have fired 20 seconds into this stretch and raised the count to
    // 2.
    StepSeconds(60);
    EXPECT_EQ(config->requestCount(), 1);
}

TEST_F(RemoteConfigDownloaderTest, ASecondDownloaderInALaterSceneRemovesItself) {
    // Refs rather than raw pointers, since the second downloader is destroyed during the test and
    // its Ref must then test false.
    Ref<RCD> first, second;
    engine->scenes().Register("Main menu", [&] { first = CreateDownloader(); });
    engine->scenes().Register("Level 1", [&] { second = CreateDownloader("Level copy"); });
    engine->scenes().LoadScene("Main menu");
    config->SetInt("CoinsPerEnemy", 41);
    config->Answer(ConfigRequestStatus::Success);

    engine->scenes().LoadScene("Level 1");
    Step(2);
    ASSERT_TRUE(first);
    EXPECT_FALSE(second) << "the copy destroys its own object";
    EXPECT_EQ(GameObject::Find("Level copy"), nullptr);
    EXPECT_EQ(RCD::instance, first.get());
    EXPECT_EQ(config->requestCount(), 1) << "the copy does not fetch";
    EXPECT_EQ(config->fetchCompleted.SubscriberCount(), 1u);
    EXPECT_EQ(RCD::CoinsPerEnemy, 41);

    config->SetInt("CoinsPerEnemy", 42);
    // Had the copy taken the first one's subscription away when it went, this report would leave
    // the value at 41.
    config->Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(RCD::CoinsPerEnemy, 42) << "the first keeps its subscription";
}

TEST_F(RemoteConfigDownloaderTest, ADestroyedDownloaderUnsubscribesAndLeavesTheInstance) {
    RCD* downloader = CreateDownloader();
    EXPECT_EQ(RCD::instance, downloader);
    // The frame stepped next lets the destruction take effect. The later report then finds no
    // subscriber, so the value stays at the zero it had from SetUp.
    Destroy(downloader->gameObject());
    Step();
    EXPECT_EQ(RCD::instance, nullptr);
    EXPECT_EQ(config->fetchCompleted.SubscriberCount(), 0u);
    config->SetInt("CoinsPerEnemy", 99);
    config->Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(RCD::CoinsPerEnemy, 0);
}

TEST_F(RemoteConfigDownloaderTest, AMalformedRemoteValueKeepsTheDefaultAndIsReportedOnce) {
    CreateDownloader();
    config->SetString("CoinsPerEnemy", "lots");
    config->SetString("EnemiesBaseSpeed", "fast");
    // A number, but not a whole one, so it is malformed for an int value. The good 7 below shows
    // that bad entries do not stop the others from being filled.
    config->SetString("ScarecrowMaxLife", "12.5");
    config->SetInt("SpikesMaxDamage", 7);
    config->Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(RCD::CoinsPerEnemy, 33);
    EXPECT_EQ(RCD::EnemiesBaseSpeed, 3.0f);
    EXPECT_EQ(RCD::ScarecrowMaxLife, 40);
    EXPECT_EQ(RCD::SpikesMaxDamage, 7);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"CoinsPerEnemy\" = \"lots\""));

    config->Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3) << "the same bad value is not reported again";

    // A new bad text for one key adds exactly one warning, 3 to 4; the two unchanged bad values
    // stay silent.
    config->SetString("CoinsPerEnemy", "more");
    config->Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}

TEST_F(RemoteConfigDownloaderTest, ARemoteValueEqualToTheDefaultIsNotReportedAsMalformed) {
    CreateDownloader();
    // Telling a malformed value merely by the result being equal to the default would wrongly
    // report this 33.
    config->SetInt("CoinsPerEnemy", 33);
    config->SetFloat("EnemiesBaseSpeed", 3.0f);
    config->Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(RemoteConfigDownloaderTest, IsReadyOnceTheLatestRequestFailedOrSucceeded) {
    const std::pair<ConfigRequestStatus, bool> cases[] = {
        {ConfigRequestStatus::None, false},
        {ConfigRequestStatus::Pending, false},
        {ConfigRequestStatus::Failed, true},
        {ConfigRequestStatus::Success, true},
    };
    for (auto [status, ready] : cases) {
        config->SetStatus(status);
        EXPECT_EQ(RCD::IsReady(), ready) << int(status);
    }
}

TEST_F(RemoteConfigDownloaderTest, DirectLookupsUseEmptyDefaultsNotTheTable) {
    CreateDownloader();
    config->Answer(ConfigRequestStatus::Success);
    ASSERT_EQ(RCD::DiamontsPerUser, 2000);
    // The table holds 2000 from its built-in default, but the service has no such key, so the
    // direct lookup gives 0. Code that needs the default must read the static value.
    EXPECT_EQ(RCD::GetInt("DiamontsPerUser"), 0);
    EXPECT_EQ(RCD::GetFloat("EnemiesBaseSpeed"), 0.0f);
    EXPECT_EQ(RCD::GetString("DiamontsPerUser"), "");
    config->SetString("prizeName", "chest");
    config->SetFloat("EnemiesBaseSpeed", 2.5f);
    EXPECT_EQ(RCD::GetString("prizeName"), "chest");
    EXPECT_EQ(RCD::GetFloat("EnemiesBaseSpeed"), 2.5f);
}

TEST_F(RemoteConfigDownloaderTest, TheDownloaderFetchesWithTheSceneOfItsCreationAndSurvivesLoads) {
    Ref<RCD> downloader;
    engine->scenes().Register("Main menu", [&] { downloader = CreateDownloader(); });
    engine->scenes().Register("Level 1", [] {});
    engine->scenes().LoadScene("Main menu");
    // Checked before a frame is stepped: the request goes out while the scene loads. The same
    // count after the second load shows that the survivor does not fetch again.
    EXPECT_EQ(config->requestCount(), 1);
    engine->scenes().LoadScene("Level 1");
    Step(2);
    EXPECT_TRUE(downloader);
    EXPECT_EQ(config->requestCount(), 1);
}

TEST(SafeDivideTest, DividesTruncatingAndGivesZeroForAZeroDivisor) {
    struct Case {
        int numerator, divisor, quotient;
    };
    // Results round toward zero: -7 / 2 is -3, not -4. INT_MIN / -1 does not fit an int and is
    // undefined as a plain division, so INT_MAX is expected instead.
    const Case cases[] = {
        {70, 35, 2},           {69, 35, 1}, {34, 35, 0}, {140, 14, 10},
        {-7, 2, -3},           {500, 0, 0}, {0, 0, 0},   {INT_MIN, -1, INT_MAX},
        {INT_MIN, 1, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RCD::SafeDivide(c.numerator, c.divisor), c.quotient)
            << c.numerator << " / " << c.divisor;
}

TEST(SafeDivideTest, AnUnfilledTableDividesToZero) {
    // A plain TEST has no fixture to clear the statics, so it is done here; the divisors are then
    // zero, as before the first report.
    RCD::ClearValues();
    EXPECT_EQ(RCD::SafeDivide(1000, RCD::CoinsPerDiamonts), 0);
    EXPECT_EQ(RCD::SafeDivide(120, RCD::ScarecrowMaxLife), 0);
}

}  // namespace
}  // namespace ww
