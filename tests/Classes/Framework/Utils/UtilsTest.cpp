/*
 * Tests the Utils helpers for number text, file names, random numbers, local dates, time stamps
 * and node centring. Fixed cases sit in tables that a loop feeds to the helper, with the input
 * printed beside many of the checks so that a failing row can be found. The date tests build their
 * expectations from the current clock through dateText, and the random tests steer the engine's
 * shared random device, which their fixture unseeds afterwards. Centring is run first on small
 * stand-alone structs, then on real engine nodes.
 */
#include "Framework/Utils/Utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/RefPtr.h"
#include "Stage/core/Engine.h"
#include "Stage/scene/Node.h"

namespace {

struct NumberCase {
    long long value;
    const char* grouped;
    const char* plain;
};

TEST(UtilsNumbers, PointNumberGroupsByThreeAndNum2strDoesNot) {
    // The rows sit on both sides of each new group (999 and 1000) and repeat this below zero,
    // where the sign must not count as a digit: -999 gets no dot. LLONG_MIN is listed because its
    // positive value does not fit in a long long, so negating it first would overflow.
    const NumberCase cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1.000", "1000"},
        {12345, "12.345", "12345"},
        {1234567, "1.234.567", "1234567"},
        {1000000, "1.000.000", "1000000"},
        {-5, "-5", "-5"},
        {-999, "-999", "-999"},
        {-1000, "-1.000", "-1000"},
        {-1234567, "-1.234.567", "-1234567"},
        {LLONG_MAX, "9.223.372.036.854.775.807", "9223372036854775807"},
        {LLONG_MIN, "-9.223.372.036.854.775.808", "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::pointNumber(c.value), c.grouped) << c.value;
        EXPECT_EQ(Utils::num2str(c.value), c.plain) << c.value;
    }
}

TEST(UtilsFileName, KeepsOnlyThePartAfterTheLastSeparator) {
    // Either slash counts as a separator, whichever comes last. A path without one gives an empty
    // name, not the whole text.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"res/Room/I.png", "I.png"},
        {"/home/dev/vantor/Classes/Game/Model/Grid.cpp", "Grid.cpp"},
        {"C:\\src\\Game\\World.cpp", "World.cpp"},
        {"mixed/dir\\file.h", "file.h"},
        {"mixed\\dir/file.h", "file.h"},
        {"NoSeparator.cpp", ""},
        {"ends/with/slash/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::fileName(c.path), c.name) << c.path;
    EXPECT_EQ(Utils::fileName(nullptr), "");
}

class UtilsRandom : public ::testing::Test {
protected:
    // The device belongs to the engine singleton, so a seed left in place would carry over into
    // later tests.
    void TearDown() override { stage::Engine::instance().random().unseed(); }
};

TEST_F(UtilsRandom, StaysInsideTheBoundsIncludingBothEnds) {
    // The fixed seed makes the draws the same on every run, so the check that both ends turn up
    // cannot fail by chance now and then.
    stage::Engine::instance().random().seed(7);
    const struct {
        int min, max;
    } ranges[] = {{1, 1}, {0, 1}, {1, 6}, {-3, 3}, {-10, -5}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (const auto& range : ranges) {
        bool sawMin = false, sawMax = false;
        for (int i = 0; i < 2000; ++i) {
            const int value = Utils::random(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LE(value, range.max);
            sawMin |= value == range.min;
            sawMax |= value == range.max;
        }
        // Widened before subtracting, because INT_MAX - INT_MIN overflows an int. Both ends are
        // demanded only of narrow ranges: 2000 draws surely meet both ends of -3..3, but not those
        // of the full int range.
        if (static_cast<long long>(range.max) - range.min < 100) {
            EXPECT_TRUE(sawMin && sawMax) << range.min << ".." << range.max;
        }
    }
}

TEST_F(UtilsRandom, FollowsTheEngineDeviceSoASeededRunRepeats) {
    auto& device = stage::Engine::instance().random();
    device.seed(12345);
    std::vector<uint32_t> raw;
    for (int i = 0; i < 20; ++i) raw.push_back(device.next());

    device.seed(12345);
    // Requires one device draw per call, in the same order. The 7 is the number of values in 3..9,
    // so a raw draw of 20 gives 20 % 7 + 3 = 9.
    for (uint32_t r : raw) EXPECT_EQ(Utils::random(3, 9), static_cast<int>(r % 7u + 3u));
}

// Dates around today, built the way the settings record writes them.
std::string dateText(int dayOffset, int monthOffset = 0, int yearOffset = 0) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The offsets may push a field out of its range; mktime below carries it over, so day 0
    // becomes the last day of the month before. A day missing from the target month rolls into the
    // next one, which still leaves the date on the expected side of today.
    local.tm_mday += dayOffset;
    local.tm_mon += monthOffset;
    local.tm_year += yearOffset;
    // Lets mktime work out daylight saving for the shifted date. Keeping today's flag could move
    // the time by an hour and, near midnight, change the day.
    local.tm_isdst = -1;
    std::mktime(&local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%d-%m-%Y", &local);
    return buffer;
}

TEST(UtilsDates, SaveLocalDateWritesTodayAsDayMonthYear) {
    const std::string today = Utils::saveLocalDate();
    // Stops here on a wrong length, since the index checks below need all ten characters.
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(today[2], '-');
    EXPECT_EQ(today[5], '-');
    EXPECT_EQ(today, dateText(0));
}

TEST(UtilsDates, CompareLocalDateOrdersByYearThenMonthThenDay) {
    // The expected value is 1 for a date before today, 0 for today and -1 for a date after it.
    // Text that is no date counts as past. The rows built with substr(6) take the year from
    // dd-mm-yyyy, where it starts at index 6.
    const struct {
        std::string date;
        int expected;
    } cases[] = {
        {Utils::saveLocalDate(), 0},
        {dateText(-1), 1},
        {dateText(1), -1},
        {dateText(0, -1), 1},
        {dateText(0, 1), -1},
        {dateText(0, 0, -1), 1},
        {dateText(0, 0, 1), -1},
        // A later day and month of an earlier year still lies before today.
        {"31-12-" + std::to_string(std::stoi(dateText(0).substr(6)) - 1), 1},
        {"01-01-" + std::to_string(std::stoi(dateText(0).substr(6)) + 1), -1},
        {"", 1},
        {"garbage", 1},
        {"1-1-2020", 1},
        {"ab-cd-efgh", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::compareLocalDate(c.date), c.expected) << '"' << c.date << '"';
}

TEST(UtilsSystime, FormatsTheLocalTimeInBracketsAndPrintsNothing) {
    // Each log line reads the time: printed on its own, it made a bare time stamp line per line.
    testing::internal::CaptureStdout();
    const std::string text = Utils::systime();
    Utils::saveLocalDate();
    // Ends the capture before the first ASSERT, which could leave the test early with stdout still
    // redirected.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // "[dd-mm-yyyy hh-mm-ss]"
    ASSERT_EQ(text.size(), 21u) << text;
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    EXPECT_EQ(text.substr(1, 10), dateText(0)) << "may fail only across midnight";
    EXPECT_EQ(text[11], ' ');
    EXPECT_EQ(text[14], '-');
    EXPECT_EQ(text[17], '-');
}

// A plain node with the shape the centring helpers need.
struct FakeSize {
    float width = 0, height = 0;
};
struct FakePoint {
    float x = 0, y = 0;
};
struct FakeNode {
    FakeSize size;
    FakePoint anchor;
    bool ignoreAnchor = false;
    FakeNode* parent = nullptr;
    // No expected position in these tests is (-1, -1), so a node still there was not moved.
    FakePoint position{-1, -1};

    FakeSize getContentSize() const { return size; }
    FakePoint getAnchorPoint() const { return anchor; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor; }
    FakeNode* getParent() const { return parent; }
    void setPosition(float x, float y) { position = {x, y}; }
};
// The same node taking its position as a point.
struct PointNode : FakeNode {
    // Hides the base's two-float setPosition, so centring a PointNode compiles only if the helper
    // can also pass a single point.
    void setPosition(const FakePoint& point) { position = point; }
};

TEST(UtilsCenterNode, PlacesTheNodeByTwiceTheAnchorMinusAHalf) {
    // Each expected coordinate is box / 2 - (2 * anchor - 0.5) * content. For anchor 0.25 the
    // bracket is 0, giving the box centre; for 0.75 it is 1, so a height of 10 in an empty box
    // gives -10.
    const struct {
        FakeSize content;
        FakePoint anchor;
        bool ignoreAnchor;
        FakeSize box;
        FakePoint expected;
    } cases[] = {
        // Centre anchor: half a width left of and half a height below the box centre.
        {{100, 40}, {0.5f, 0.5f}, false, {300, 200}, {100, 80}},
        {{100, 40}, {0, 0}, false, {300, 200}, {200, 120}},
        {{100, 40}, {1, 1}, false, {300, 200}, {0, 40}},
        // Ignoring the anchor counts it as (0, 0), whatever it is.
        {{100, 40}, {0.5f, 0.5f}, true, {300, 200}, {200, 120}},
        {{0, 0}, {0.5f, 0.5f}, false, {300, 200}, {150, 100}},
        {{10, 10}, {0.25f, 0.75f}, false, {0, 0}, {0, -10}},
    };
    for (const auto& c : cases) {
        FakeNode node;
        node.size = c.content;
        node.anchor = c.anchor;
        node.ignoreAnchor = c.ignoreAnchor;
        Utils::centerNode(&node, c.box);
        EXPECT_FLOAT_EQ(node.position.x, c.expected.x);
        EXPECT_FLOAT_EQ(node.position.y, c.expected.y);

        PointNode pointNode;
        pointNode.size = c.content;
        pointNode.anchor = c.anchor;
        pointNode.ignoreAnchor = c.ignoreAnchor;
        Utils::centerNode(&pointNode, c.box);
        EXPECT_FLOAT_EQ(pointNode.position.x, c.expected.x);
        EXPECT_FLOAT_EQ(pointNode.position.y, c.expected.y);
    }
}

TEST(UtilsCenterNode, UsesTheParentOrTheOtherNodeAndIgnoresAMissingOne) {
    FakeNode parent;
    parent.size = {300, 200};
    FakeNode other;
    other.size = {50, 60};
    FakeNode node;
    node.size = {100, 40};
    node.anchor = {0.5f, 0.5f};

    Utils::centerNode(&node);
    EXPECT_FLOAT_EQ(node.position.x, -1) << "no parent: stays where it was";
    EXPECT_FLOAT_EQ(node.position.y, -1);
    // The cast gives the null a node type; a bare nullptr would leave the helper nothing to deduce
    // it from.
    Utils::centerNode(&node, static_cast<const FakeNode*>(nullptr));
    EXPECT_FLOAT_EQ(node.position.x, -1) << "no other node: stays where it was";

    node.parent = &parent;
    Utils::centerNode(&node);
    EXPECT_FLOAT_EQ(node.position.x, 100);
    EXPECT_FLOAT_EQ(node.position.y, 80);

    // The node passed in wins over the parent, which is still set: 25 - 50 = -25 and 30 - 20 = 10.
    Utils::centerNode(&node, &other);
    EXPECT_FLOAT_EQ(node.position.x, -25);
    EXPECT_FLOAT_EQ(node.position.y, 10);
}

TEST(UtilsCenterNode, WorksOnTheEnginesNodes) {
    stage::RefPtr<stage::Node> box(stage::Node::create());
    box->setContentSize({300, 200});
    stage::Node* piece = stage::Node::create();
    piece->setContentSize({100, 40});
    piece->setAnchorPoint({0.5f, 0.5f});
    box->addChild(piece);

    Utils::centerNode(piece);
    EXPECT_EQ(piece->getPosition(), stage::Vec2(100, 80));
    piece->setIgnoreAnchorPointForPosition(true);
    // The given size replaces the parent's 300 x 200: 25 + 50 = 75 and 25 + 20 = 45.
    Utils::centerNode(piece, stage::Size(50, 50));
    EXPECT_EQ(piece->getPosition(), stage::Vec2(75, 45)) << "an ignored anchor counts as (0, 0)";
    const stage::Node* other = box.get();
    Utils::centerNode(piece, other);
    EXPECT_EQ(piece->getPosition(), stage::Vec2(200, 120));

    stage::RefPtr<stage::Node> orphan(stage::Node::create());
    orphan->setPosition(7, 9);
    Utils::centerNode(orphan.get());
    EXPECT_EQ(orphan->getPosition(), stage::Vec2(7, 9));
    // Drains the engine's shared pool within this test; box and orphan are still held by their
    // RefPtrs until the function returns.
    stage::AutoreleasePool::instance().drain();
}

}  // namespace
