/*
 * Checks the text that the LOG_INFO and LOG_ERROR macros produce and that a filtered call does no
 * work. LogCapture collects the lines and their levels, and each test sets the level it needs
 * before logging.
 */
#include "Framework/Utils/GameLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/Stage/base/LogCapture.h"

namespace {

const char* const kTime = R"(\[\d\d-\d\d-\d{4} \d\d-\d\d-\d\d\])";

TEST(GameLog, InfoAndErrorLinesFollowTheGamesFormat) {
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    // The macro call must stay on the very next line. Anything inserted between the two, even a
    // comment, makes the expected line number wrong.
    const long infoLine = __LINE__ + 1;
    LOG_INFO("score %d, %s", 1200, "T-spin");
    const long errorLine = __LINE__ + 1;
    LOG_ERROR("no file %s", "res/missing.png");
    LOG_INFO("plain");

    // Stops the test here if a line is absent, because the checks below index into the list.
    ASSERT_EQ(log.lines().size(), 3u);
    // The function of a test body is "TestBody": 8 characters, padded to 10 and 15.
    const std::regex info(std::string("^") + kTime + R"( \[INFO\] GameLogTest\.cpp:\()" +
                          std::to_string(infoLine) + R"(\):  TestBody\(\): score 1200, T-spin$)");
    // The name is padded on the left: two spaces bring it to 10 for info, seven bring it to 15 for
    // errors.
    const std::regex error(std::string("^") + kTime + R"( \[ERROR\] GameLogTest\.cpp:\()" +
                           std::to_string(errorLine) + R"(\):       TestBody\(\): no file res/missing\.png$)");
    EXPECT_TRUE(std::regex_match(log.lines()[0], info)) << log.lines()[0];
    EXPECT_TRUE(std::regex_match(log.lines()[1], error)) << log.lines()[1];
    EXPECT_TRUE(log.lines()[2].ends_with("TestBody(): plain")) << log.lines()[2];
    EXPECT_EQ(log.levels()[0], stage::LogLevel::Info);
    EXPECT_EQ(log.levels()[1], stage::LogLevel::Error);
}

TEST(GameLog, FilteredLineIsNeitherFormattedNorTimed) {
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Error);
    int evaluated = 0;
    ::testing::internal::CaptureStdout();
    // The increment is a probe: it only happens if the macro evaluates its arguments.
    LOG_INFO("never %d", ++evaluated);
    const std::string printedTime = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(evaluated, 0) << "the arguments of a filtered line are not evaluated";
    EXPECT_EQ(printedTime, "") << "no time stamp is taken for a filtered line";
    EXPECT_TRUE(log.lines().empty());

    LOG_ERROR("kept %d", ++evaluated);
    EXPECT_EQ(evaluated, 1);
    ASSERT_EQ(log.lines().size(), 1u);

    // This level holds back errors too, so neither the counter nor the number of lines moves.
    stage::Log::setLevel(stage::LogLevel::None);
    LOG_ERROR("silenced %d", ++evaluated);
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
