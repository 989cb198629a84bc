// The log: levels, what a capture sees, and what a person running the game
// reads on stderr.
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/time.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Restores the printing threshold whatever a test set.
class LogTest : public test::EngineTest {
protected:
    void TearDown() override {
        Log::SetMinimumLevel(LogLevel::Info);
        EngineTest::TearDown();
    }
};

// Every level's line, written and printed (stderr) with nothing capturing.
std::string PrintedLines() {
    ::testing::internal::CaptureStderr();
    Log::Debug("a debug trace");
    Log::Info("an info line");
    Log::Warning("a warning line");
    Log::Error("an error line");
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(LogTest, TheMinimumLevelChoosesWhatIsPrintedAndInfoIsTheDefault) {
    struct Case {
        const char* minimum;
        bool debug, info, warning, error;
    };
    const Case cases[] = {
        {"debug", true, true, true, true},
        {"info", false, true, true, true},
        {"warning", false, false, true, true},
        {"error", false, false, false, true},
    };
    EXPECT_EQ(Log::minimumLevel(), LogLevel::Info) << "the default";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        std::optional<LogLevel> level = ParseLogLevel(c.minimum);
        ASSERT_TRUE(level);
        Log::SetMinimumLevel(*level);
        std::string out = PrintedLines();
        EXPECT_EQ(out.find("a debug trace") != std::string::npos, c.debug) << out;
        EXPECT_EQ(out.find("an info line") != std::string::npos, c.info) << out;
        EXPECT_EQ(out.find("a warning line") != std::string::npos, c.warning) << out;
        EXPECT_EQ(out.find("an error line") != std::string::npos, c.error) << out;
    }
}

TEST_F(LogTest, LevelNamesReadBackAndOtherWordsAreRefused) {
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        EXPECT_EQ(ParseLogLevel(LogLevelName(level)), level) << LogLevelName(level);
    for (const char* word : {"", "verbose", "INFO", "warn", "errors"})
        EXPECT_FALSE(ParseLogLevel(word)) << word;
}

// A capture sees every level, even those the threshold hides, and a capture
// that does not silence still leaves the printing to the threshold.
TEST_F(LogTest, ACaptureReceivesEveryLevelWhateverIsPrinted) {
    Log::SetMinimumLevel(LogLevel::Error);
    LogCapture log(false);
    std::string out = PrintedLines();
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.Count(LogLevel::Debug), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "a debug trace"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "an info line"));
    EXPECT_EQ(out.find("an info line"), std::string::npos) << out;
    EXPECT_NE(out.find("an error line"), std::string::npos) << out;
}

// Lines carry the game time and frame they were written at, so a run
// report can be matched to its log; the captured text stays the message.
TEST_F(LogTest, APrintedLineStartsWithItsLevelGameTimeAndFrame) {
    Step(750, 1.0f / 60.0f);
    ASSERT_EQ(Time::frameCount, 750);
    ASSERT_NEAR(Time::time, 12.5, 1e-6);
    std::string out;
    {
        LogCapture log(false);
        ::testing::internal::CaptureStderr();
        Log::Info("tower built");
        Log::Warning("wall cracked");
        out = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0].text, "tower built");
        EXPECT_EQ(log.lines()[0].frame, 750);
        EXPECT_NEAR(log.lines()[0].gameTime, 12.5, 1e-6);
        EXPECT_EQ(Log::Format(log.lines()[1]), "[warning 12.50s #750] wall cracked");
    }
    EXPECT_EQ(out, "[info 12.50s #750] tower built\n[warning 12.50s #750] wall cracked\n");
}

}  // namespace
}  // namespace ww
