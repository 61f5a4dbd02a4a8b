/*
 * Checks the engine log's level filter, its formatting and its output. Level and sink belong to
 * the whole process, so a test that changes them has to put them back. Most tests leave that to a
 * LogCapture, which also collects the lines; those that cannot save the level by hand.
 */
#include "Stage/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/Stage/base/LogCapture.h"

namespace {

TEST(Log, LevelNamesSetTheFilterAndUnknownNamesChangeNothing) {
    LogCapture log;
    const struct {
        const char* name;
        stage::LogLevel level;
    } names[] = {
        {"debug", stage::LogLevel::Debug}, {"info", stage::LogLevel::Info}, {"warning", stage::LogLevel::Warning},
        {"error", stage::LogLevel::Error}, {"none", stage::LogLevel::None},
    };
    for (const auto& entry : names) {
        EXPECT_TRUE(stage::Log::setLevel(std::string(entry.name))) << entry.name;
        EXPECT_EQ(stage::Log::level(), entry.level) << entry.name;
    }
    stage::Log::setLevel(stage::LogLevel::Warning);
    // Names must match exactly: neither upper case nor a short form is accepted. Warning is set
    // first, so a bad name that changed the level would be noticed.
    for (const char* bad : {"loud", "", "INFO", "warn"}) {
        EXPECT_FALSE(stage::Log::setLevel(std::string(bad))) << bad;
        EXPECT_EQ(stage::Log::level(), stage::LogLevel::Warning) << bad;
    }
}

TEST(Log, FilterChangesAtRunTimeAndAFilteredLineIsNotFormatted) {
    LogCapture log;
    int evaluated = 0;
    // Counts its own calls, which shows whether the log macro evaluated its arguments.
    const auto next = [&evaluated] { return ++evaluated; };

    stage::Log::setLevel(stage::LogLevel::Warning);
    STAGE_LOG(stage::LogLevel::Info, "hidden %d", next());
    STAGE_LOG(stage::LogLevel::Debug, "hidden %d", next());
    EXPECT_EQ(evaluated, 0) << "arguments of a filtered line are not evaluated";
    STAGE_LOG(stage::LogLevel::Warning, "shown %d", next());
    STAGE_LOG(stage::LogLevel::Error, "shown %s %d", "too", next());

    stage::Log::setLevel(stage::LogLevel::Debug);
    STAGE_LOG(stage::LogLevel::Debug, "now shown %d", next());

    // The numbers run from 1 without a gap because the two hidden lines never called `next`.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"shown 1", "shown too 2", "now shown 3"}));
    EXPECT_EQ(log.levels(), (std::vector<stage::LogLevel>{stage::LogLevel::Warning, stage::LogLevel::Error,
                                                          stage::LogLevel::Debug}));
}

TEST(Log, WritesOneLinePerCallToStandardError) {
    // The lines must reach standard error itself, so no LogCapture takes them here and the level
    // is restored by hand.
    const stage::LogLevel saved = stage::Log::level();
    stage::Log::setLevel(stage::LogLevel::Info);
    ::testing::internal::CaptureStderr();
    STAGE_LOG(stage::LogLevel::Info, "first %s", "line");
    STAGE_LOG(stage::LogLevel::Error, "%d%%", 100);
    const std::string written = ::testing::internal::GetCapturedStderr();
    stage::Log::setLevel(saved);
    // The log adds the newline itself, and "%d%%" shows that the text goes through printf-style
    // formatting.
    EXPECT_EQ(written, "first line\n100%\n");
}

TEST(Log, LongLinesAreWrittenWhole) {
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    // The whole line has 5004 characters, and the "|end" after the long part would be missing if
    // it were cut. It must also arrive as a single line.
    const std::string big(5000, 'x');
    STAGE_LOG(stage::LogLevel::Info, "%s|%s", big.c_str(), "end");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], big + "|end");
}

// Tests that expect a line must see it even when the suite runs with VANTOR_LOG=none.
TEST(LogCaptureTest, SeesEveryLevelWhateverTheStartLevelAndRestoresIt) {
    // Each capture restores the level of its own loop round, not the one the test began with, so
    // that one is kept here.
    const stage::LogLevel saved = stage::Log::level();
    for (stage::LogLevel start : {stage::LogLevel::None, stage::LogLevel::Error, stage::LogLevel::Info}) {
        stage::Log::setLevel(start);
        {
            // The inner block ends the capture's life before the level is compared below.
            LogCapture log;
            STAGE_LOG(stage::LogLevel::Debug, "debug line");
            EXPECT_EQ(log.lines(), std::vector<std::string>{"debug line"}) << static_cast<int>(start);
        }
        EXPECT_EQ(stage::Log::level(), start);
    }
    {
        // With a level given, the capture filters as the log does, and a warning stays out.
        LogCapture errorsOnly(stage::LogLevel::Error);
        STAGE_LOG(stage::LogLevel::Warning, "filtered");
        EXPECT_TRUE(errorsOnly.lines().empty());
    }
    stage::Log::setLevel(saved);
}

// Run by its own CTest entry with VANTOR_LOG set (see CMakeLists.txt): the level a process starts
// with comes from the environment.
TEST(LogEnvironment, StartLevelComesFromVantorLog) {
    const char* expected = std::getenv("VANTOR_LOG_EXPECT");
    if (!expected) GTEST_SKIP() << "runs only under its own CTest entry";
    // Must be read before the LogCapture exists, as that sets the level to Debug.
    const stage::LogLevel start = stage::Log::level();
    LogCapture log;
    // Lets the log turn the expected name into a level, so the two can be compared; the capture
    // restores the level afterwards.
    ASSERT_TRUE(stage::Log::setLevel(std::string(expected)));
    EXPECT_EQ(start, stage::Log::level());
}

}  // namespace
