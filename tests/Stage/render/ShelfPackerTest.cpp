#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Stage/render/ShelfPacker.h"

namespace stage {
namespace {

using Area = ShelfPacker::Area;

bool overlap(const Area& a, const Area& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ShelfPackerTest, HandsOutAreasThatStayInsideAndNeverOverlap) {
    ShelfPacker packer(100, 100);
    std::vector<Area> taken;
    // Mixed sizes until the area is full.
    for (int i = 0;; ++i) {
        const std::optional<Area> area = packer.take(7 + (i * 13) % 30, 5 + (i * 7) % 20);
        if (!area) break;
        EXPECT_GE(area->x, 0);
        EXPECT_GE(area->y, 0);
        EXPECT_LE(area->x + area->width, 100);
        EXPECT_LE(area->y + area->height, 100);
        for (const Area& other : taken) ASSERT_FALSE(overlap(*area, other)) << i;
        taken.push_back(*area);
    }
    EXPECT_GT(taken.size(), 10u);
    EXPECT_EQ(packer.takenCount(), static_cast<int>(taken.size()));

    const struct {
        const char* what;
        int width, height;
    } refused[] = {{"no width", 0, 5},
                   {"no height", 5, 0},
                   {"wider than the area", 101, 1},
                   {"taller than the area", 1, 101}};
    for (const auto& c : refused) EXPECT_EQ(packer.take(c.width, c.height), std::nullopt) << c.what;
}

TEST(ShelfPackerTest, AnAreaGivenBackIsTakenAgain) {
    struct Case {
        const char* what;
        std::vector<Area> given;  // of the row of four 25 x 10 areas taken first
        int width, height;
        Area expected;
    };
    const Case cases[] = {
        {"the same size, in the same place", {{25, 0, 25, 10}}, 25, 10, {25, 0, 25, 10}},
        {"a narrower one, at its left", {{50, 0, 25, 10}}, 10, 10, {50, 0, 10, 10}},
        {"two neighbours join for a wider one", {{25, 0, 25, 10}, {50, 0, 25, 10}}, 50, 10, {25, 0, 50, 10}},
        {"a whole shelf given back lends its height to a taller one",
         {{0, 0, 25, 10}, {25, 0, 25, 10}, {50, 0, 25, 10}, {75, 0, 25, 10}},
         100,
         40,
         {0, 0, 100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four across fill the top shelf; one below fills the rest of the area, so nothing but
        // what is given back can take the new area.
        ShelfPacker packer(100, 50);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(packer.take(25, 10), (Area{i * 25, 0, 25, 10}));
        ASSERT_EQ(packer.take(100, 40), (Area{0, 10, 100, 40}));
        ASSERT_EQ(packer.take(c.width, c.height), std::nullopt) << "full";
        for (const Area& area : c.given) packer.giveBack(area);
        if (c.expected.height > 10) packer.giveBack({0, 10, 100, 40});
        EXPECT_EQ(packer.take(c.width, c.height), c.expected);
    }
}

TEST(ShelfPackerTest, EmptyShelvesBetweenOthersJoinAndAreCutToSize) {
    ShelfPacker packer(100, 100);
    const Area top = *packer.take(100, 20);
    const Area middle1 = *packer.take(100, 30);
    const Area middle2 = *packer.take(50, 30);
    const Area bottom = *packer.take(100, 20);
    ASSERT_EQ(bottom.y, 80);
    EXPECT_EQ(packer.take(10, 40), std::nullopt);

    packer.giveBack(middle1);
    packer.giveBack(middle2);
    // The two shelves of 30 are one empty run of 60: a picture of 40 takes its top, and one of 20
    // the rest.
    EXPECT_EQ(packer.take(100, 40), (Area{0, 20, 100, 40}));
    EXPECT_EQ(packer.take(100, 20), (Area{0, 60, 100, 20}));
    EXPECT_EQ(packer.take(1, 1), std::nullopt);
    packer.giveBack(top);
    EXPECT_EQ(packer.takenCount(), 3);
}

TEST(ShelfPackerTest, TextsChangingForAGameKeepTheRoomTheyNeed) {
    // A score and a time counter change thousands of times beside labels that stay; each new text
    // is taken before the old one is given back, as a frame's texture is.
    ShelfPacker packer(1024, 1024);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(packer.take(120 + 10 * i, 36));
    std::optional<Area> score = packer.take(20, 36), time = packer.take(60, 30);
    int deepest = packer.usedHeight();
    for (int i = 1; i <= 10000; ++i) {
        const std::optional<Area> newScore = packer.take(20 + 17 * (i % 7), 36);
        ASSERT_TRUE(newScore) << i;
        packer.giveBack(*score);
        score = newScore;
        if (i % 60 == 0) {
            const std::optional<Area> newTime = packer.take(55 + i % 11, 30);
            ASSERT_TRUE(newTime) << i;
            packer.giveBack(*time);
            time = newTime;
        }
        deepest = std::max(deepest, packer.usedHeight());
    }
    EXPECT_EQ(packer.takenCount(), 8);
    EXPECT_LE(deepest, 36 * 3 + 30) << "the shelves the texts need, not one per change";
}

}  // namespace
}  // namespace stage
