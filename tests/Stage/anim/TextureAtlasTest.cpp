/*
 * Checks the atlas reader from both ends: a fixture file loaded from disk, and texts written in
 * the test and handed to the parser with a made-up path. Good input is judged by the pages and
 * regions that come back, looked up by name, and by the folder taken from the path. Broken input
 * has to give no atlas and one error line in the captured log. Asserts guard each pointer and size
 * before it is used, so a failed lookup ends the test instead of crashing it.
 */
#include <gtest/gtest.h>

#include "Stage/anim/TextureAtlas.h"
#include "tests/Stage/anim/AnimFixtures.h"
#include "tests/Stage/base/LogCapture.h"

namespace stage {
namespace {

TEST(TextureAtlas, ReadsThePageAndEveryRegionOfTheFixture) {
    auto atlas = TextureAtlas::load(animFixture("arm.atlas"));
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].name, "arm.png");
    EXPECT_EQ(atlas->pages()[0].width, 64);
    EXPECT_EQ(atlas->pages()[0].height, 32);
    EXPECT_EQ(atlas->folder(), animFixture(""));
    ASSERT_EQ(atlas->regions().size(), 3u);

    const AtlasRegion* dot = atlas->findRegion("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->page, 0);
    EXPECT_EQ(dot->x, 33);
    EXPECT_EQ(dot->y, 1);
    EXPECT_EQ(dot->width, 14);
    EXPECT_EQ(dot->height, 14);
    // The packed picture is 14x14 but was cut from a 16x16 one: an offset of 1 on each axis leaves
    // a one-pixel border on every side.
    EXPECT_EQ(dot->originalWidth, 16);
    EXPECT_EQ(dot->originalHeight, 16);
    EXPECT_EQ(dot->offsetX, 1);
    EXPECT_EQ(dot->offsetY, 1);
    EXPECT_FALSE(dot->rotated);

    const AtlasRegion* tip = atlas->findRegion("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->rotated);
    EXPECT_EQ(tip->width, 16);
    EXPECT_EQ(tip->height, 8);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST(TextureAtlas, ReadsTheNewerKeysSecondPagesAndSkipsUnknownKeys) {
    // Region a uses the combined keys and b the separate ones, so both spellings are read from one
    // text. The blank line closes the first page, which makes two.png a page name and not a third
    // region.
    const std::string text =
        "one.png\n"
        "size:32,32\n"
        "filter:Linear,Linear\n"
        "pma:true\n"
        "a\n"
        "bounds:2,3,10,12\n"
        "offsets:1,2,14,16\n"
        "rotate:90\n"
        "split:1,1,1,1\n"
        "b\n"
        "xy: 5, 6\n"
        "size: 7, 8\n"
        "index: 3\n"
        "\n"
        "two.png\n"
        "size: 16,16\n"
        "c\n"
        "  bounds: 0, 0, 4, 4\n";
    auto atlas = TextureAtlas::parse(text, "folder/sub/x.atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->folder(), "folder/sub/");
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->pages()[1].name, "two.png");

    const AtlasRegion* a = atlas->findRegion("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(a->y, 3);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(a->height, 12);
    // The four offsets numbers split in two: 1,2 is the offset and 14,16 the original size.
    EXPECT_EQ(a->offsetX, 1);
    EXPECT_EQ(a->offsetY, 2);
    EXPECT_EQ(a->originalWidth, 14);
    EXPECT_EQ(a->originalHeight, 16);
    EXPECT_TRUE(a->rotated);

    // Without "orig" the original picture is the packed one.
    const AtlasRegion* b = atlas->findRegion("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->originalWidth, 7);
    EXPECT_EQ(b->originalHeight, 8);
    EXPECT_EQ(b->index, 3);
    EXPECT_EQ(b->page, 0);

    const AtlasRegion* c = atlas->findRegion("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->page, 1);
}

TEST(TextureAtlas, RefusesBrokenTextWithOneLineNamingFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"size: 4,4\n", "bad.atlas line 1: a key before the first page name"},
        {"p.png\nsize: 4\n", "bad.atlas line 2: a page size"},
        {"p.png\nr\n  xy: 1, x\n", "bad.atlas line 3: values that do not fit"},
        {"p.png\nr\n  rotate: 45\n", "bad.atlas line 3"},
        {"p.png\nr\n  size: 1, 2, 3\n", "bad.atlas line 3"},
        {"\n\n", "names no page"},
        // Cut short: a region without its place or size, at the end or before the next one.
        {"p.png\nsize: 4,4\nr\n", "bad.atlas line 3: region \"r\" ends without its place and size"},
        {"p.png\nr\n  xy: 0, 0\ns\n  bounds: 1, 1, 2, 2\n", "bad.atlas line 4: region \"r\" ends without"},
        {"p.png\nr\n  size: 2, 2\n\nq.png\n", "bad.atlas line 4: region \"r\""},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count of one line from including earlier cases.
        LogCapture log;
        EXPECT_FALSE(TextureAtlas::parse(c.text, "bad.atlas")) << c.text;
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_NE(log.lines()[0].find(c.expected), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.levels()[0], LogLevel::Error);
    }
}

TEST(TextureAtlas, MissingFileGivesOneErrorLineWithItsName) {
    LogCapture log;
    EXPECT_FALSE(TextureAtlas::load(animFixture("nothing-here.atlas")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("nothing-here.atlas"), std::string::npos);
    EXPECT_EQ(log.levels()[0], LogLevel::Error);
}

}  // namespace
}  // namespace stage
