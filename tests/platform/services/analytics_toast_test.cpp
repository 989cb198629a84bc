/*
 * Checks the two services whose output goes to the log, LogAnalytics and RecordingToast. Calls go
 * through the Services registry or straight to the installed object, and the results are read from
 * that object and from a LogCapture. Both services keep a limited number of recent entries while
 * still logging each one, so the tests compare what is kept with what was logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "platform/services/toast.h"

namespace ww {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void TearDown() override { Services::ResetToDefaults(); }
    LogAnalytics& analytics = Services::Install(std::make_unique<LogAnalytics>());
    LogCapture log;
};

// An event and the complete log line it must produce.
struct EventCase {
    const char* name;
    std::vector<AnalyticsParameter> parameters;
    const char* line;
};

TEST_F(AnalyticsTest, EachEventIsOneInfoLineWithItsPairsInOrder) {
    // A std::string rather than a literal, so that both kinds of text are accepted as parameter
    // values.
    const std::string text = "Level 1";
    // The cases cover text, int, float, double and bool values. 0.25 and 1.5 are exact in binary,
    // so their printed form has no rounding noise; an event without parameters gets no braces.
    const EventCase cases[] = {
        {"Game started", {}, "analytics: Game started"},
        {"Won level Level 1",
         {{"Time brought", 3}},
         "analytics: Won level Level 1 {Time brought=3}"},
        {"Shop",
         {{"item", "Wall"},
          {"scene", text},
          {"coins", -40},
          {"share", 0.25f},
          {"ratio", 1.5},
          {"first", true},
          {"again", false}},
         "analytics: Shop {item=Wall, scene=Level 1, coins=-40, share=0.25, ratio=1.5, first=True, "
         "again=False}"},
        {"Empty value", {{"note", ""}}, "analytics: Empty value {note=}"},
    };
    for (const EventCase& c : cases) {
        // Cleared for each case so that the line count of 1 belongs to this event alone.
        log.Clear();
        Services::analytics().LogEvent(c.name, c.parameters);
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
        EXPECT_EQ(log.lines()[0].text, c.line);
        ASSERT_NE(analytics.Last(c.name), nullptr);
        EXPECT_EQ(analytics.Last(c.name)->parameters, c.parameters);
    }
}

TEST_F(AnalyticsTest, KeepsEventsInOrderAndFindsTheLatestOfAName) {
    analytics.LogEvent("Won level", {{"level", 1}});
    analytics.LogEvent("Lost level", {{"level", 2}});
    analytics.LogEvent("Won level", {{"level", 3}});
    ASSERT_EQ(analytics.events().size(), 3u);
    EXPECT_EQ(analytics.events()[1].name, "Lost level");
    EXPECT_EQ(analytics.Count("Won level"), 2);
    EXPECT_EQ(analytics.Count("Never"), 0);
    EXPECT_EQ(analytics.Last("Won level")->parameters,
              (std::vector<AnalyticsParameter>{{"level", 3}}));
    EXPECT_EQ(analytics.Last("Never"), nullptr);
    analytics.Clear();
    EXPECT_TRUE(analytics.events().empty());
}

TEST_F(AnalyticsTest, KeepsOnlyTheLatestThousandEvents) {
    // Five events more than are kept, so the events numbered 0 to 4 drop out and the oldest one
    // left carries "5".
    const int total = int(LogAnalytics::kKeptEvents) + 5;
    for (int i = 0; i < total; ++i) analytics.LogEvent("tick", {{"n", i}});
    ASSERT_EQ(analytics.events().size(), LogAnalytics::kKeptEvents);
    EXPECT_EQ(analytics.events().front().parameters[0].value, "5");
    EXPECT_EQ(analytics.events().back().parameters[0].value, std::to_string(total - 1));
    EXPECT_EQ(log.lines().size(), std::size_t(total)) << "every event is still logged";
}

// ---------------------------------------------------------------- toast

class ToastTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { Services::ResetToDefaults(); }
    RecordingToast& toast = Services::Install(std::make_unique<RecordingToast>());
};

TEST_P(ToastTest, KeepsTheLatest32OldestFirstAndLogsEach) {
    const int shown = GetParam();
    LogCapture log;
    for (int i = 0; i < shown; ++i) Services::toast().ShowToast("toast " + std::to_string(i));

    // With 33 shown, 32 are kept and the first expected one is 33 - 32 + 0, "toast 1"; with 31
    // shown nothing is dropped and it is "toast 0".
    const int kept = std::min(shown, int(RecordingToast::kKeptToasts));
    ASSERT_EQ(toast.toasts().size(), std::size_t(kept));
    for (int i = 0; i < kept; ++i)
        EXPECT_EQ(toast.toasts()[i], "toast " + std::to_string(shown - kept + i));
    EXPECT_EQ(toast.lastToast(), shown ? "toast " + std::to_string(shown - 1) : "");
    // The count covers dropped toasts too: after 100 it is 100, though only 32 are kept.
    EXPECT_EQ(toast.shownCount(), shown);
    EXPECT_EQ(log.lines().size(), std::size_t(shown));
    // With nothing shown the log is empty, and calling back() on it would be undefined.
    if (shown) {
        EXPECT_EQ(log.lines().back().text, "toast: toast " + std::to_string(shown - 1));
    }

    toast.Clear();
    EXPECT_TRUE(toast.toasts().empty());
    EXPECT_EQ(toast.lastToast(), "");
    EXPECT_EQ(toast.shownCount(), 0);
}

// 31, 32 and 33 lie around the limit; 0 covers the empty state and 100 many drops.
INSTANTIATE_TEST_SUITE_P(Counts, ToastTest, ::testing::Values(0, 1, 31, 32, 33, 100));

}  // namespace
}  // namespace ww
