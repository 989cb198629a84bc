/*
 * Checks how configuration requests are answered and how stored text is read as an int, a float or
 * a string. OfflineRemoteConfig answers by itself with Failed: at the next frame when an engine
 * runs, at once when there is none. FakeRemoteConfig stays Pending until the test calls Answer,
 * which sets the status and notifies subscribers before it returns. Results arrive through
 * fetchCompleted, so a CompletionLog must be subscribed before the answer goes out, though not
 * necessarily before the request.
 */
#include "platform/services/remote_config.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/services/services.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// The defaulted comparison lets a test check a whole list of completions, order included, with one
// EXPECT_EQ.
struct Completion {
    ConfigOrigin origin;
    ConfigRequestStatus status;
    bool operator==(const Completion&) const = default;
};

// Records every completion the current remote configuration delivers.
struct CompletionLog {
    // The handler captures this, so a log has to stay at the address where it was built for as
    // long as it is subscribed.
    explicit CompletionLog(RemoteConfig& config)
        : subscription(config.fetchCompleted, [this](const ConfigResponse& r) {
              received.push_back({r.requestOrigin, r.status});
          }) {}
    std::vector<Completion> received;
    Subscription<const ConfigResponse&> subscription;
};

void Fetch(RemoteConfig& config) {
    config.FetchConfigs(UserAttributes{}, AppAttributes{});
}

class OfflineRemoteConfigTest : public test::EngineTest {
protected:
    void TearDown() override {
        Services::ResetToDefaults();
        EngineTest::TearDown();
    }
    // Runs after the EngineTest base is constructed, so the service is installed with the engine
    // already in place. Services owns it; this is just a reference.
    OfflineRemoteConfig& config = Services::Install(std::make_unique<OfflineRemoteConfig>());
};

TEST_F(OfflineRemoteConfigTest, EachRequestFailsWithDefaultOriginAtTheNextFrame) {
    CompletionLog log(config);
    EXPECT_EQ(config.lastRequestStatus(), ConfigRequestStatus::None);

    Fetch(config);
    // Two requests within one frame are not merged: each gets its own completion at the next Step.
    Fetch(config);
    EXPECT_EQ(config.lastRequestStatus(), ConfigRequestStatus::Pending);
    EXPECT_TRUE(log.received.empty()) << "a completion ran inside the request";

    Step();
    const Completion failed{ConfigOrigin::Default, ConfigRequestStatus::Failed};
    EXPECT_EQ(log.received, (std::vector<Completion>{failed, failed}));
    EXPECT_EQ(config.lastRequestStatus(), ConfigRequestStatus::Failed);
    EXPECT_EQ(config.requestCount(), 2);
    EXPECT_FALSE(config.HasKey("anything"));

    Step(3);
    EXPECT_EQ(log.received.size(), 2u) << "one completion per request, no more";
}

TEST_F(OfflineRemoteConfigTest, ASubscriberAddedAfterTheRequestStillHearsIt) {
    Fetch(config);
    CompletionLog log(config);
    Step();
    EXPECT_EQ(log.received.size(), 1u);
}

TEST_F(OfflineRemoteConfigTest, AHandlerThatFetchesAgainGetsItsAnswerOnTheFollowingFrame) {
    // depth counts the handler calls now running and deepest keeps its peak, so a peak of 1 proves
    // that no completion was delivered inside another.
    int completions = 0, depth = 0, deepest = 0;
    Subscription<const ConfigResponse&> retry(config.fetchCompleted, [&](const ConfigResponse&) {
        ++depth;
        deepest = std::max(deepest, depth);
        ++completions;
        // The first three completions each ask again, which with the opening request makes four in
        // all.
        if (completions < 4) {
            Fetch(config);
            // Asked again from inside the handler: Pending until the next frame.
            EXPECT_EQ(config.lastRequestStatus(), ConfigRequestStatus::Pending);
        }
        --depth;
    });
    Fetch(config);
    for (int frame = 1; frame <= 6; ++frame) {
        Step();
        // One completion per frame until the chain ends: 3 after frame 3, and still 4 after frames
        // 5 and 6.
        EXPECT_EQ(completions, std::min(frame, 4)) << "after frame " << frame;
    }
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(config.requestCount(), 4);
    EXPECT_EQ(config.lastRequestStatus(), ConfigRequestStatus::Failed);
}

TEST_F(OfflineRemoteConfigTest, ARequestOfAReplacedServiceIsNeverDelivered) {
    int heard = 0;
    config.fetchCompleted.Subscribe([&](const ConfigResponse&) { ++heard; });
    Fetch(config);
    // From here on config refers to a replaced service, so the test reads heard and the fake
    // instead.
    auto& fake = Services::Install(std::make_unique<FakeRemoteConfig>());
    CompletionLog log(fake);
    Step(2);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(log.received.empty());
    EXPECT_EQ(fake.lastRequestStatus(), ConfigRequestStatus::None);
}

// With no engine there are no frames: the answer comes at once, and a handler
// that asks again is answered after it returns, not inside itself.
TEST(OfflineRemoteConfigWithoutEngine, AnswersAtOnceWithoutRecursing) {
    OfflineRemoteConfig config;
    int completions = 0, depth = 0, deepest = 0;
    config.fetchCompleted.Subscribe([&](const ConfigResponse& response) {
        EXPECT_EQ(response.status, ConfigRequestStatus::Failed);
        ++depth;
        deepest = std::max(deepest, depth);
        // Completions 1 to 4 ask again and the fifth does not. The outer Fetch returns after the
        // whole chain has been answered, which is why the count can be checked straight after it.
        if (++completions < 5) Fetch(config);
        --depth;
    });
    Fetch(config);
    EXPECT_EQ(completions, 5);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(config.lastRequestStatus(), ConfigRequestStatus::Failed);
}

// ---------------------------------------------------------------- the fake

class FakeRemoteConfigTest : public ::testing::Test {
protected:
    void TearDown() override { Services::ResetToDefaults(); }
    FakeRemoteConfig& fake = Services::Install(std::make_unique<FakeRemoteConfig>());
};

TEST_F(FakeRemoteConfigTest, ARequestWaitsForTheTestsAnswer) {
    // Goes through Services rather than the fake reference, which shows that ordinary callers
    // reach the installed fake.
    CompletionLog log(Services::remoteConfig());
    Fetch(Services::remoteConfig());
    EXPECT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(fake.lastRequestStatus(), ConfigRequestStatus::Pending);
    EXPECT_TRUE(log.received.empty());

    struct Answer {
        ConfigRequestStatus status;
        ConfigOrigin origin;
    };
    const Answer answers[] = {
        {ConfigRequestStatus::Success, ConfigOrigin::Remote},
        {ConfigRequestStatus::Success, ConfigOrigin::Cached},
        {ConfigRequestStatus::Failed, ConfigOrigin::Default},
        {ConfigRequestStatus::Failed, ConfigOrigin::Cached},
    };
    std::vector<Completion> expected;
    for (const Answer& answer : answers) {
        // Answer needs no request of its own: the single Fetch above is followed by five answers,
        // and each is delivered.
        fake.Answer(answer.status, answer.origin);
        // The order differs here: Answer takes the status first, while Completion holds the origin
        // first.
        expected.push_back({answer.origin, answer.status});
        EXPECT_EQ(fake.lastRequestStatus(), answer.status);
    }
    EXPECT_EQ(log.received, expected);

    fake.Answer(ConfigRequestStatus::Success);
    EXPECT_EQ(log.received.back(), (Completion{ConfigOrigin::Remote, ConfigRequestStatus::Success}))
        << "the origin of an answer defaults to Remote";
}

TEST_F(FakeRemoteConfigTest, ValuesItHoldsAreWhatLookUpsRead) {
    fake.SetInt("coins", 240);
    fake.SetFloat("speed", 0.75f);
    fake.SetFloat("whole", 12.0f);
    fake.SetString("title", "Wall");
    EXPECT_EQ(fake.GetInt("coins"), 240);
    // Numbers cross between the types when no value is lost: the int 240 reads as 240.0, and 12.0
    // below reads as 12.
    EXPECT_FLOAT_EQ(fake.GetFloat("coins"), 240.0f);
    EXPECT_FLOAT_EQ(fake.GetFloat("speed"), 0.75f);
    EXPECT_EQ(fake.GetInt("whole"), 12) << "a whole float reads as an integer";
    EXPECT_EQ(fake.GetString("title"), "Wall");

    fake.Remove("coins");
    EXPECT_FALSE(fake.HasKey("coins"));
    EXPECT_EQ(fake.GetInt("coins", 5), 5);
    fake.Clear();
    EXPECT_FALSE(fake.HasKey("title"));
    EXPECT_EQ(fake.GetString("title", "none"), "none");
}

TEST_F(FakeRemoteConfigTest, SetStatusChangesOnlyTheReportedStatus) {
    CompletionLog log(fake);
    // Sets what lastRequestStatus returns without a completion, so code that waits for the event
    // hears nothing; Answer does both.
    fake.SetStatus(ConfigRequestStatus::Success);
    EXPECT_EQ(fake.lastRequestStatus(), ConfigRequestStatus::Success);
    EXPECT_TRUE(log.received.empty());
}

// ---------------------------------------------------------------- look-ups

struct LookUp {
    const char* text;
    int asInt;      // with a default of -7
    float asFloat;  // with a default of -7.5
};

class RemoteConfigLookUp : public ::testing::TestWithParam<LookUp> {};

TEST_P(RemoteConfigLookUp, ReadsNumbersOfItsKindAndOtherwiseTheDefault) {
    const LookUp& c = GetParam();
    FakeRemoteConfig config;
    config.SetString("key", c.text);
    // The key exists even when its text is no number; falling back to the default is up to each
    // getter.
    EXPECT_TRUE(config.HasKey("key"));
    EXPECT_EQ(config.GetInt("key", -7), c.asInt) << "'" << c.text << "'";
    EXPECT_FLOAT_EQ(config.GetFloat("key", -7.5f), c.asFloat) << "'" << c.text << "'";
    EXPECT_EQ(config.GetString("key", "default"), c.text);
}

// The whole text must be a finite number, so stray letters, surrounding spaces, "nan", "inf" and
// the overflowing "1e999" give both defaults. GetInt also needs a whole value within int: "1e3"
// gives 1000 and "-2147483648.0" gives INT_MIN, but "2.5" gives -7. "2147483648" is one past
// INT_MAX, so GetInt falls back while GetFloat still returns it.
INSTANTIATE_TEST_SUITE_P(
    Values, RemoteConfigLookUp,
    ::testing::Values(LookUp{"240", 240, 240.0f}, LookUp{"240.0", 240, 240.0f},
                      LookUp{"-3", -3, -3.0f}, LookUp{"-3.00", -3, -3.0f}, LookUp{"0", 0, 0.0f},
                      LookUp{"2.5", -7, 2.5f}, LookUp{"0.1", -7, 0.1f},
                      LookUp{"1e3", 1000, 1000.0f}, LookUp{"2147483647", INT_MAX, 2147483647.0f},
                      LookUp{"2147483648", -7, 2147483648.0f},
                      LookUp{"-2147483648.0", INT_MIN, -2147483648.0f}, LookUp{"abc", -7, -7.5f},
                      LookUp{"", -7, -7.5f}, LookUp{"12abc", -7, -7.5f}, LookUp{" 12", -7, -7.5f},
                      LookUp{"12 ", -7, -7.5f}, LookUp{"true", -7, -7.5f}, LookUp{"nan", -7, -7.5f},
                      LookUp{"inf", -7, -7.5f}, LookUp{"1e999", -7, -7.5f}));

// A missing key gives the caller's default just as unreadable text does; HasKey tells the two
// apart. With no default passed, the numeric getters return zero.
TEST(RemoteConfigLookUps, MissingKeysAnswerTheDefaultOrZero) {
    FakeRemoteConfig config;
    EXPECT_FALSE(config.HasKey("missing"));
    EXPECT_EQ(config.GetInt("missing", 9), 9);
    EXPECT_EQ(config.GetInt("missing"), 0);
    EXPECT_FLOAT_EQ(config.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(config.GetFloat("missing"), 0.0f);
    EXPECT_EQ(config.GetString("missing", "x"), "x");
    EXPECT_EQ(config.GetString("missing"), "");
}

}  // namespace
}  // namespace ww
