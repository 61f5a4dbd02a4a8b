/*
 * Checks the Utils helpers for numbers, text, paths, bracketed values and file searches, mostly
 * with tables of inputs and expected results. Each table loop prints its input on failure, so a
 * broken row can be found without a debugger. Helpers that depend on engine time or random numbers
 * run on an EngineFixture, and the file searches run on a temporary folder. Where bad input should
 * be reported and not thrown, a LogCapture counts the log lines, so it has to be created just
 * before the calls it counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "Framework/Utils/Utils.h"
#include "Stage/io/FileUtils.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/core/EngineFixture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

using Parts = std::vector<std::string>;

// Only the leading group of up to three digits stays, and the rest is cut, not rounded: 999999
// gives 999K. One dropped group is K, two are M and three are B, after which the letters combine.
// 10^12 drops four groups and becomes 1KB, and LLONG_MAX drops six and becomes 9BB.
TEST(UtilsKit, ShortNumberKeepsTheFirstGroupAndNamesTheRest) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},
        {1000, "1K"},      {999999, "999K"},
        {1234567, "1M"},   {12345678901LL, "12B"},
        {1000000000000LL, "1KB"}, {1000000000000000LL, "1MB"},
        {LLONG_MAX, "9BB"}, {-1500, "-1K"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::shortNumBer(c.value), c.text) << c.value;
}

TEST(UtilsKit, NumberHelpers) {
    // Minutes are not carried into hours, so 3600 stays 60:00. A negative time gets one sign in
    // front of the whole text.
    const struct {
        int seconds;
        const char* text;
    } times[] = {{0, "00:00"}, {5, "00:05"}, {65, "01:05"}, {599, "09:59"}, {600, "10:00"}, {3600, "60:00"}, {-65, "-01:05"}};
    for (const auto& t : times) EXPECT_EQ(Utils::num2Time(t.seconds), t.text) << t.seconds;

    // The sign is not counted and 0 has one digit. INT_MIN is the critical row, since its positive
    // value does not fit in an int.
    const struct {
        int value;
        int digits;
    } digits[] = {{0, 1}, {9, 1}, {10, 2}, {99999, 5}, {INT_MAX, 10}, {-123, 3}, {INT_MIN, 10}};
    for (const auto& d : digits) EXPECT_EQ(Utils::getNumDigits(d.value), d.digits) << d.value;

    // The values fit a scale of 256 with the fraction cut off: 0.25 gives 64 and 0.1 gives 25 from
    // 25.6. 1.0 would give 256, so the result is limited to 255, and negative input to 0.
    const struct {
        float value;
        int byte;
    } bytes[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 128}, {0.999f, 255}, {1.0f, 255}, {7.0f, 255}, {0.25f, 64}, {0.1f, 25}};
    for (const auto& b : bytes) EXPECT_EQ(Utils::UnitScalarToByte(b.value), b.byte) << b.value;

    EXPECT_EQ(Utils::str2num<int>("42"), 42);
    // Leading spaces are skipped and reading stops at the first character that can't belong to the
    // number. Text without a number gives 0, which can't be told apart from a real "0".
    EXPECT_EQ(Utils::str2num<int>("  -7 apples"), -7);
    EXPECT_EQ(Utils::str2num<int>("apples"), 0);
    EXPECT_EQ(Utils::str2num<int>(""), 0);
    EXPECT_DOUBLE_EQ(Utils::str2num<double>("2.5"), 2.5);

    EXPECT_DOUBLE_EQ(Utils::pround(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(Utils::pfloor(2.349, 2), 2.34);
    EXPECT_DOUBLE_EQ(Utils::pceil(2.341, 2), 2.35);
    // A half goes away from zero, so -1.5 becomes -2 and not -1.
    EXPECT_DOUBLE_EQ(Utils::pround(-1.5, 0), -2.0);
    // A negative number of places works to the left of the point: -2 rounds down to whole
    // hundreds.
    EXPECT_DOUBLE_EQ(Utils::pfloor(1234.5, -2), 1200.0);
}

// A missing key returns the complement of the index where it would be inserted. 4 belongs at index
// 2, before the 5, so the result is ~2 = -3. The complement is negative even for index 0, and
// applying ~ again gives the place back.
TEST(UtilsKit, BinarySearchFindsTheKeyOrTheComplementOfItsPlace) {
    const int values[] = {1, 3, 5, 7, 9};
    const struct {
        int key;
        int expected;
    } cases[] = {{1, 0}, {5, 2}, {9, 4}, {0, ~0}, {4, ~2}, {10, ~5}};
    for (const auto& c : cases) EXPECT_EQ(Utils::binarySearch(values, 5, c.key), c.expected) << c.key;
    EXPECT_EQ(Utils::binarySearch(values, 0, 3), ~0);
}

class UtilsKitRandom : public EngineFixture {
protected:
    void TearDown() override {
        // Ends the fixed sequence set by seed(), so it doesn't carry over into later tests.
        engine().random().unseed();
        EngineFixture::TearDown();
    }
};

TEST_F(UtilsKitRandom, RandomExpAvoidsTheExceptionWhenItCan) {
    engine().random().seed(3);
    for (int i = 0; i < 500; ++i) {
        // The first argument is the value to avoid, the others are the inclusive range. Plain
        // draws from 1 to 3 would hit 2 about every third time, so 500 rounds would reveal a
        // missing retry.
        const int value = Utils::randomExp(2, 1, 3);
        ASSERT_NE(value, 2);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 3);
    }
    // The range holds nothing but the exception, so the call has to end and return it.
    EXPECT_EQ(Utils::randomExp(4, 4, 4), 4) << "gives up after its retries";
}

TEST_F(UtilsKitRandom, TickCountFollowsTheEngineClock) {
    const long start = Utils::GetTickCount();
    stepFrames(60);
    // 60 frames are exactly one second of engine time. Only the difference is compared, because
    // the starting value is not fixed.
    EXPECT_EQ(Utils::GetTickCount() - start, 1000);
    const long wall = Utils::currentTimeMillis();
    const long expected = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    // This one follows the system clock. The 5 s tolerance covers the time that passes between the
    // two readings.
    EXPECT_NEAR(wall, expected, 5000);
}

// A separator ends a part, so a trailing one adds no empty part, while a leading or doubled one
// does. A lone separator therefore gives one empty part, and empty text gives none.
TEST(UtilsKit, SplitReadsPartsLikeLineReads) {
    const struct {
        const char* text;
        Parts parts;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {",", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::split(c.text, ','), c.parts) << c.text;
}

TEST(UtilsKit, SplitByRegexAndABadPattern) {
    EXPECT_EQ(Utils::splitByRegex("a1b22c", "[0-9]+"), (Parts{"a", "b", "c"}));
    EXPECT_EQ(Utils::splitByRegex("one  two\tthree", R"(\s+)"), (Parts{"one", "two", "three"}));
    EXPECT_EQ(Utils::splitByRegex("plain", ","), (Parts{"plain"}));
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    // The unclosed group is an invalid pattern. The call must not throw but return no parts and
    // log one error.
    EXPECT_TRUE(Utils::splitByRegex("a(b", "(").empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("[ERROR]"), std::string::npos) << log.lines()[0];
}

TEST(UtilsKit, ReplacingText) {
    // The column all is for replaceAll, which changes its argument in place, and first is for
    // replaceStr, which returns a new text with one replacement. An empty search text leaves the
    // input unchanged in both.
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* all;
        const char* first;
    } cases[] = {
        {"a-b-c", "-", "+", "a+b+c", "a+b-c"},
        {"aaa", "a", "aa", "aaaaaa", "aaaa"},  // scanning on after the replacement: no endless growth
        {"abab", "ab", "", "", "ab"},
        {"none", "x", "y", "none", "none"},
        {"keep", "", "y", "keep", "keep"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        Utils::replaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.all) << c.text;
        EXPECT_EQ(Utils::replaceStr(c.text, c.from, c.to), c.first) << c.text;
    }
    const std::string original = "Res/Room/I.PNG";
    EXPECT_EQ(Utils::toLowercase(original), "res/room/i.png");
    EXPECT_EQ(Utils::replaceChar(original, '/', '\\'), "Res\\Room\\I.PNG");
    EXPECT_EQ(original, "Res/Room/I.PNG") << "both work on a copy";
}

TEST(UtilsKit, PrefixesAndSuffixes) {
    EXPECT_TRUE(Utils::startsWith("GUIGame", "GUI"));
    EXPECT_FALSE(Utils::startsWith("GUI", "GUIGame"));
    EXPECT_TRUE(Utils::endsWith("music.mp3", ".mp3"));
    EXPECT_FALSE(Utils::endsWith("mp3", "music.mp3"));
    // The pattern lists extensions separated by a bar. "*.*" accepts even a name without a dot,
    // while a pattern with no extension in it accepts nothing.
    const struct {
        const char* name;
        const char* pattern;
        bool accepted;
    } cases[] = {
        {"a.mp3", "mp3|ogg", true}, {"a.ogg", "mp3|ogg", true}, {"a.wav", "mp3|ogg", false},
        {"anything", "*.*", true},  {"a.mp3", "", false},       {"a.mp3", "|", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::has_suffix(c.name, c.pattern), c.accepted) << c.name << " " << c.pattern;
}

TEST(UtilsKit, CopiesAreZeroTerminatedAndStayInsideTheText) {
    EXPECT_EQ(Utils::copy(nullptr), nullptr);
    EXPECT_EQ(Utils::copy(nullptr, 0, 3), nullptr);
    EXPECT_STREQ(Utils::copy("brick").get(), "brick");
    EXPECT_STREQ(Utils::copy("").get(), "");
    // Offset and size are limited to the text. {3, 10} has only two characters left, a start past
    // the end gives an empty string, and a negative size does too. A negative offset counts as 0
    // without shortening the size, so {-2, 2} gives "br".
    const struct {
        int offset, size;
        const char* expected;
    } cases[] = {{1, 3, "ric"}, {0, 5, "brick"}, {3, 10, "ck"}, {9, 2, ""}, {-2, 2, "br"}, {2, -1, ""}};
    for (const auto& c : cases) EXPECT_STREQ(Utils::copy("brick", c.offset, c.size).get(), c.expected) << c.offset;
}

TEST(UtilsKit, PathPieces) {
    // A dot only starts an extension inside the last component and not at its beginning. In
    // "a.b/c" it belongs to the folder and in "dir/.hidden" to the name, so both paths stay whole.
    // A trailing slash is ignored when splitting, and the root is its own parent.
    const struct {
        const char* path;
        int lastDot, lastSlash;
        const char* last;
        const char* parent;
        const char* noExtension;
    } cases[] = {
        {"res/Room/I.png", 10, 8, "I.png", "res/Room", "res/Room/I"},
        {"res/Room/", -1, 8, "Room", "res", "res/Room"},
        {"I.png", 1, -1, "I.png", "", "I"},
        {"/I.png", 2, 0, "I.png", "/", "/I"},
        {"a.b/c", 1, 3, "c", "a.b", "a.b/c"},
        {"dir/.hidden", 4, 3, ".hidden", "dir", "dir/.hidden"},
        {"a/b.c.png", 5, 1, "b.c.png", "a", "a/b.c"},
        {"/", -1, 0, "", "/", "/"},
        {"", -1, -1, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::lastDotIndex(c.path), c.lastDot) << c.path;
        EXPECT_EQ(Utils::lastSlashIndex(c.path), c.lastSlash) << c.path;
        EXPECT_EQ(Utils::lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(Utils::deleteLastPathComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(Utils::deletePathExtension(c.path), c.noExtension) << c.path;
    }
    // Exactly one slash ends up between the parts, however many they bring along. An empty path
    // adds none, so a relative name doesn't turn into an absolute one.
    const struct {
        const char* path;
        const char* component;
        const char* joined;
    } joins[] = {{"res", "I.png", "res/I.png"}, {"res/", "/I.png", "res/I.png"}, {"res//", "I.png", "res/I.png"},
                 {"", "I.png", "I.png"},        {"/", "res", "/res"},            {"res", "", "res/"}};
    for (const auto& j : joins) EXPECT_EQ(Utils::appendPathComponent(j.path, j.component), j.joined) << j.path;
}

TEST(UtilsKit, ParsersOfBracketedNumbers) {
    EXPECT_EQ(Utils::componentsOfString("{1, 2}"), (Parts{"1", "2"}));
    // Only commas outside the inner brackets separate, which lets the rectangle parser below
    // receive its two pairs whole. Text without outer brackets has no components.
    EXPECT_EQ(Utils::componentsOfString(" {{1,2}, {3,4}} "), (Parts{"{1,2}", "{3,4}"}));
    EXPECT_EQ(Utils::componentsOfString("[ ]"), Parts{});
    EXPECT_EQ(Utils::componentsOfString("1,2"), Parts{});

    EXPECT_EQ(Utils::ccpFromString("{3.5, -4}"), stage::Vec2(3.5f, -4.0f));
    EXPECT_EQ(Utils::ccsFromString("(720,1280)"), stage::Size(720.0f, 1280.0f));
    const stage::Rect box = Utils::ccrFromString("{{1,2},{30,40}}");
    EXPECT_EQ(box.origin, stage::Vec2(1.0f, 2.0f));
    EXPECT_EQ(box.size, stage::Size(30.0f, 40.0f));

    EXPECT_EQ(Utils::arrayFromString("[1, 2.5, -3]"), (std::vector<double>{1.0, 2.5, -3.0}));
    EXPECT_EQ(Utils::arrayFromString("[]"), std::vector<double>{});
    EXPECT_EQ(Utils::arrayToString(std::vector<int>{1, -2, 3}), "[1,-2,3]");
    // Doubles are always written with six decimals.
    EXPECT_EQ(Utils::arrayToString(std::vector<double>{0.5}), "[0.500000]");
    EXPECT_EQ(Utils::arrayToString(std::vector<int>{}), "[]");

    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    const char* malformed[] = {"", "{1}", "{1,2,3}", "{a,b}", "{1,}", "1,2"};
    for (const char* text : malformed) {
        EXPECT_EQ(Utils::ccpFromString(text), stage::Vec2()) << text;
        EXPECT_EQ(Utils::ccsFromString(text), stage::Size()) << text;
    }
    EXPECT_EQ(Utils::ccrFromString("{{1,2}}").size, stage::Size());
    // Six texts go through two parsers each and the rectangle adds one more line: 2 * 6 + 1 = 13.
    EXPECT_EQ(log.lines().size(), 2 * std::size(malformed) + 1) << "one error line per malformed text";
}

// Builds a small folder tree for the searches. FileUtils is one shared instance, so its root and
// search paths are saved here and put back afterwards, or later tests would look in this folder.
// The files are empty because only their names matter, and b.mp3 is written before a.mp3 so that
// sorted results can't come from creation order.
class UtilsKitFiles : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot = stage::FileUtils::instance().resourceRoot();
        savedPaths = stage::FileUtils::instance().searchPaths();
        root.write("sounds/b.mp3", "");
        root.write("sounds/a.mp3", "");
        root.write("sounds/c.ogg", "");
        root.write("sounds/notes.txt", "");
        root.write("sounds/deep/d.mp3", "");
        root.write("top.mp3", "");
    }
    void TearDown() override {
        stage::FileUtils::instance().setResourceRoot(savedRoot);
        stage::FileUtils::instance().setSearchPaths(savedPaths);
    }
    TempFolder root;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(UtilsKitFiles, SearchFilesListsMatchingFilesOfOneFolderOrOfATree) {
    EXPECT_EQ(Utils::searchFileByType(root.file("sounds"), "mp3|ogg"),
              (Parts{root.file("sounds/a.mp3"), root.file("sounds/b.mp3"), root.file("sounds/c.ogg")}));
    Parts appended{"kept"};
    Utils::searchFiles(appended, root.file("sounds"), "*.*");
    // Four files lie directly in sounds, and "kept" makes five. The file in deep is not reached.
    EXPECT_EQ(appended.size(), 5u) << "the earlier entry stays and folders are not files";
    EXPECT_EQ(appended.front(), "kept");

    Parts tree;
    Utils::searchFiles2(tree, root.path().string());
    // Sorted by the whole path, so the file in deep comes between c.ogg and notes.txt.
    EXPECT_EQ(tree, (Parts{root.file("sounds/a.mp3"), root.file("sounds/b.mp3"), root.file("sounds/c.ogg"),
                           root.file("sounds/deep/d.mp3"), root.file("sounds/notes.txt"), root.file("top.mp3")}));

    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    Parts none;
    Utils::searchFiles(none, root.file("missing"), "*.*");
    Utils::searchFiles2(none, root.file("missing"));
    EXPECT_TRUE(none.empty());
    // A missing folder gives one log line per call and leaves the list alone.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(UtilsKitFiles, SearchByTypeWalksTheEnginesSearchPaths) {
    auto& files = stage::FileUtils::instance();
    files.setResourceRoot(root.path().string());
    // "/" stands for the resource root itself here.
    files.setSearchPaths({"/", "sounds"});
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    // Results follow the order of the search paths and are sorted only within each folder, which
    // puts top.mp3 first. Subfolders are not entered, so d.mp3 is absent.
    EXPECT_EQ(Utils::searchFileByType("mp3"),
              (Parts{root.file("top.mp3"), root.file("sounds/a.mp3"), root.file("sounds/b.mp3")}));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.lines()[0].ends_with("DIR listSound " + root.path().string())) << log.lines()[0];
    EXPECT_TRUE(log.lines()[1].ends_with("DIR listSound " + root.file("sounds"))) << log.lines()[1];
}

}  // namespace
