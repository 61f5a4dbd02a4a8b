/*
 * Checks how armature and atlas JSON files become data in memory, and how unusable files are
 * refused. The good cases load shared fixtures or a small inline file and compare the parsed
 * fields, including the sampling of animation keys over time. The broken cases write inline JSON
 * to a temporary folder, load it under a LogCapture and expect an empty result and exactly one log
 * line that names the file and the cause. No node or engine is needed, because both loaders work
 * on plain files.
 */
#include <gtest/gtest.h>

#include "Stage/anim/ArmatureAtlas.h"
#include "Stage/anim/ArmatureData.h"
#include "tests/Stage/anim/AnimFixtures.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace stage {
namespace {

// The scale of 2 applies to distances only: the spin bone's (20, -10) becomes (40, -20), while
// angles, scale factors and pivots stay as they are in the file. The y axis still points down
// here; the display node turns it upwards.
TEST(ArmatureData, ReadsArmaturesBonesSlotsAndDisplaysAtAScale) {
    auto data = ArmatureData::load(animFixture("mark_ske.json"), 2.0f);
    // Stops the test here on a failed load, since the lines below dereference the result.
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name(), "Mark");
    ASSERT_EQ(data->armatures().size(), 2u);
    EXPECT_EQ(data->armatures()[1].name, "Other");
    const auto* mark = data->findArmature("Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_FLOAT_EQ(mark->frameRate, 10.0f);
    EXPECT_EQ(data->findArmature("Nobody"), nullptr);

    // findBone gives an index into bones, and parents and slots refer to bones by the same kind of
    // index.
    const auto& spin = mark->bones[mark->findBone("spin")];
    EXPECT_EQ(spin.parent, 0);
    EXPECT_FLOAT_EQ(spin.transform.x, 40.0f);
    EXPECT_FLOAT_EQ(spin.transform.y, -20.0f);
    EXPECT_FLOAT_EQ(spin.transform.skewX, 30.0f);
    EXPECT_FLOAT_EQ(spin.transform.scaleX, 1.0f);

    ASSERT_EQ(mark->slots.size(), 2u);
    const auto& bar = mark->slots[0];
    EXPECT_EQ(bar.bone, mark->findBone("spin"));
    EXPECT_FLOAT_EQ(bar.color.a, 0.5f);
    EXPECT_FLOAT_EQ(bar.color.r, 1.0f);
    EXPECT_FALSE(bar.additive);
    ASSERT_EQ(bar.displays.size(), 1u);
    EXPECT_EQ(bar.displays[0].image, "bar");
    EXPECT_FLOAT_EQ(bar.displays[0].transform.x, 32.0f);

    const auto& disc = mark->slots[1];
    // An index of -1 means that the slot shows nothing until an animation picks a display.
    EXPECT_EQ(disc.displayIndex, -1);
    EXPECT_TRUE(disc.additive);
    ASSERT_EQ(disc.displays.size(), 3u);
    // Pivots are fractions of the picture's size, which is why the load scale leaves them alone.
    EXPECT_FLOAT_EQ(disc.displays[0].pivot.x, 0.0f);
    EXPECT_FLOAT_EQ(disc.displays[0].pivot.y, 1.0f);
    EXPECT_FLOAT_EQ(disc.displays[1].transform.scaleX, 0.5f);
    // A nested armature keeps its place but draws nothing.
    EXPECT_TRUE(disc.displays[2].image.empty());
}

TEST(ArmatureData, TurnsFramesIntoTimedKeysThatStepOrBlend) {
    auto data = ArmatureData::load(animFixture("mark_ske.json"), 1.0f);
    ASSERT_TRUE(data);
    const auto& mark = *data->findArmature("Mark");
    const auto* one = mark.findAnimation("1");
    ASSERT_NE(one, nullptr);
    // Times are in seconds: at the armature's 10 frames per second, 20 frames last 2 s.
    EXPECT_FLOAT_EQ(one->duration, 2.0f);
    EXPECT_EQ(one->playTimes, 1);
    // A count of 0 means that the animation repeats for ever.
    EXPECT_EQ(mark.findAnimation("spin")->playTimes, 0);
    EXPECT_EQ(mark.findAnimation("2"), nullptr);

    // An animation lists its own timelines, and their positions are not the armature's indices:
    // the disc is slot 1 of the armature but entry 0 here.
    const auto& spin = one->bones[0];
    const auto& tail = one->bones[1];
    const auto& disc = one->slots[0];
    struct Case {
        float time;
        Vec2 translate;
        float rotate;
        Vec2 tailScale;  // holds (1, 1) until 1 s (a frame without tween), then a curve played straight
        int display;     // always steps
        float alpha;
    };
    // The samples are offsets from the setup pose, so the rotation starts at 0 although the bone
    // itself stands at 30. The move runs from 0 to (10, 20) in 1 s and back, giving (2.5, 5) at
    // 0.25 s. Alpha falls from 1 to 0 over 2 s, giving 0.875 at the same time.
    const Case cases[] = {
        {0.0f, {0, 0}, 0, {1, 1}, -1, 1.0f},
        {0.25f, {2.5f, 5}, 11.25f, {1, 1}, -1, 0.875f},
        {0.5f, {5, 10}, 22.5f, {1, 1}, 0, 0.75f},
        {1.0f, {10, 20}, 45, {2, 1}, 0, 0.5f},
        {1.5f, {5, 10}, 67.5f, {1.5f, 1.5f}, 1, 0.25f},
        {2.0f, {0, 0}, 90, {1, 2}, 1, 0.0f},
    };
    for (const Case& c : cases) {
        const Vec2 translate = spin.translate.sample(c.time);
        EXPECT_FLOAT_EQ(translate.x, c.translate.x) << c.time;
        EXPECT_FLOAT_EQ(translate.y, c.translate.y) << c.time;
        EXPECT_FLOAT_EQ(spin.rotate.sample(c.time), c.rotate) << c.time;
        // Rotation and skew are separate tracks, so a turning bone must not gain any skew.
        EXPECT_FLOAT_EQ(spin.skew.sample(c.time), 0.0f) << c.time;
        EXPECT_FLOAT_EQ(tail.scale.sample(c.time).x, c.tailScale.x) << c.time;
        EXPECT_FLOAT_EQ(tail.scale.sample(c.time).y, c.tailScale.y) << c.time;
        EXPECT_EQ(disc.display.sample(c.time), c.display) << c.time;
        EXPECT_FLOAT_EQ(disc.color.sample(c.time).a, c.alpha) << c.time;
    }
    EXPECT_FLOAT_EQ(disc.color.sample(2.0f).r, 0.5f);

    ASSERT_EQ(one->events.size(), 2u);
    EXPECT_FLOAT_EQ(one->events[0].time, 0.5f);
    EXPECT_EQ(one->events[0].name, "flash");
    EXPECT_EQ(one->events[0].bone, "tail");
    // An event on the very last frame is kept, at the animation's full duration.
    EXPECT_FLOAT_EQ(one->events[1].time, 2.0f);
    EXPECT_EQ(one->events[1].name, "end");
}

// Each file holds just enough valid structure to reach the check it is meant for, so that an
// earlier check does not answer first.
TEST(ArmatureData, BrokenFilesGiveOneErrorLineNamingTheFileAndNoData) {
    struct Case {
        const char* name;
        const char* json;
        // Part of the message, not the whole line; the file name is checked separately.
        const char* expected;
    };
    // 200,000 '[' overflowed the stack of a recursive parse.
    const std::string deep = R"({"armature": )" + std::string(200000, '[');
    // The deep row points into the string above, which must therefore outlive the table. In the
    // malformed row the brace that closes too early is at offset 14, counted from 0. The display
    // value 3000000000 is past the largest 32-bit int, 2147483647.
    const Case cases[] = {
        {"malformed", R"({"armature": [})", "not valid JSON at byte offset 14"},
        {"nesting past the bound", deep.c_str(), "nested deeper than"},
        {"no armature", R"({"name": "x"})", "no \"armature\" list"},
        {"empty armature list", R"({"armature": []})", "no \"armature\" list"},
        {"nameless armature", R"({"armature": [{"bone": []}]})", "an armature without a name"},
        {"no bones", R"({"armature": [{"name": "a"}]})", "has no \"bone\" list"},
        {"unknown parent", R"({"armature": [{"name": "a", "bone": [{"name": "b", "parent": "c"}]}]})",
         "unknown parent \"c\""},
        {"slot on unknown bone",
         R"({"armature": [{"name": "a", "bone": [{"name": "b"}], "slot": [{"name": "s", "parent": "x"}]}]})",
         "unknown bone \"x\""},
        {"skin of unknown slot",
         R"({"armature": [{"name": "a", "bone": [{"name": "b"}], "skin": [{"slot": [{"name": "q"}]}]}]})",
         "unknown slot \"q\""},
        {"animated unknown bone",
         R"({"armature": [{"name": "a", "bone": [{"name": "b"}], "animation": [{"name": "1", "bone": [{"name": "z"}]}]}]})",
         "unknown bone \"z\""},
        {"negative duration",
         R"({"armature": [{"name": "a", "bone": [{"name": "b"}],
             "animation": [{"name": "1", "bone": [{"name": "b", "rotateFrame": [{"duration": -2}]}]}]}]})",
         "negative duration"},
        {"zero frame rate", R"({"frameRate": 0, "armature": [{"name": "a", "bone": []}]})",
         "no positive frame rate"},
        // A value of the wrong type or past what it may hold names its member.
        {"a name that is not a string", R"({"armature": [{"name": 5, "bone": []}]})",
         "/armature/0/name: expected a string"},
        {"a bone that is not an object", R"({"armature": [{"name": "a", "bone": [7]}]})",
         "/armature/0/bone/0: expected an object"},
        {"play times past an int",
         R"({"armature": [{"name": "a", "bone": [], "animation": [{"name": "1", "playTimes": 1e10}]}]})",
         "/armature/0/animation/0/playTimes: expected an integer from 0"},
        {"a display index that is a fraction",
         R"({"armature": [{"name": "a", "bone": [{"name": "b"}], "slot": [{"name": "s", "parent": "b", "displayIndex": 0.5}]}]})",
         "/armature/0/slot/0/displayIndex"},
        {"a display frame past an int",
         R"({"armature": [{"name": "a", "bone": [{"name": "b"}], "slot": [{"name": "s", "parent": "b"}],
             "animation": [{"name": "1", "slot": [{"name": "s", "displayFrame": [{"value": 3000000000}]}]}]}]})",
         "/armature/0/animation/0/slot/0/displayFrame/0/value"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("bad_ske.json", c.json);
        // Starts after the file is written, so that the captured lines come from the load alone.
        LogCapture log;
        EXPECT_FALSE(ArmatureData::load(folder.file("bad_ske.json"), 1.0f)) << c.name;
        // An assertion, because the checks below index the first line and would read past the end
        // of an empty list.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find("bad_ske.json"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.expected), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.levels()[0], LogLevel::Error);
    }
    // A missing file follows the same rule as a broken one: no data and one line with its name.
    LogCapture log;
    EXPECT_FALSE(ArmatureData::load(animFixture("absent_ske.json"), 1.0f));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("absent_ske.json"), std::string::npos);
}

TEST(ArmatureAtlas, ReadsThePagePathAndPicturesWithTheirFrames) {
    auto atlas = ArmatureAtlas::load(animFixture("mark_tex.json"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "Mark");
    // The page path comes back joined to the folder of the JSON file, ready to be opened.
    EXPECT_EQ(atlas->imagePath(), animFixture("arm.png"));
    EXPECT_EQ(atlas->width(), 64);
    ASSERT_EQ(atlas->regions().size(), 2u);
    const AtlasRegion* bar = atlas->findRegion("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->originalWidth, 32);
    EXPECT_EQ(bar->offsetX, 0);
    EXPECT_EQ(bar->offsetY, 0);
    // Trimmed by one pixel on every side: the frame is 16 x 16 around the 14 x 14 picture.
    const AtlasRegion* disc = atlas->findRegion("disc");
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->x, 33);
    EXPECT_EQ(disc->originalWidth, 16);
    EXPECT_EQ(disc->originalHeight, 16);
    // Equal trimming on all sides cannot show from which edge an offset is measured; the next test
    // uses unequal cuts for that.
    EXPECT_EQ(disc->offsetX, 1);
    EXPECT_EQ(disc->offsetY, 1);
    EXPECT_EQ(atlas->findRegion("none"), nullptr);
}

TEST(ArmatureAtlas, MeasuresTheBottomOffsetOfATrimmedPictureFromTheFrameBottom) {
    TempFolder folder;
    // 4 px cut at the top and 1 px at the bottom of a 10 px high frame.
    folder.write("t.json", R"({"imagePath": "p.png", "SubTexture": [
        {"name": "a", "x": 0, "y": 0, "width": 6, "height": 5, "frameX": -2, "frameY": -4,
         "frameWidth": 8, "frameHeight": 10}]})");
    auto atlas = ArmatureAtlas::load(folder.file("t.json"));
    ASSERT_TRUE(atlas);
    // The left offset is frameX with its sign turned: -2 gives 2.
    EXPECT_EQ(atlas->regions()[0].offsetX, 2);
    // Frame height 10, less the picture's 5 and the 4 cut at the top, leaves 1 below the picture.
    // Measuring from the top would give 4.
    EXPECT_EQ(atlas->regions()[0].offsetY, 1);
}

TEST(ArmatureAtlas, BrokenFilesGiveOneErrorLineNamingTheFile) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A frameY of -2147483648 has no positive counterpart in a 32-bit int, so it has to be refused
    // before its sign is turned. The messages give the path of the member, with list entries
    // counted from 0.
    const Case cases[] = {
        {R"({"SubTexture": []})", "no \"imagePath\""},
        {R"({"imagePath": "p.png"})", "no \"SubTexture\" list"},
        {R"({"imagePath": "p.png", "SubTexture": [{"x": 1}]})", "without a name"},
        {R"({"imagePath": "p.png", "SubTexture": [{"name": "a", "rotated": true}]})", "turned SubTexture"},
        {R"({"imagePath": "p.png", "SubTexture": [)", "not valid JSON"},
        // Sizes and positions past what a page can hold, or fractions, are refused by name; they
        // were cast to int unchecked and overflowed the frame arithmetic.
        {R"({"imagePath": "p.png", "SubTexture": [{"name": "a", "x": 1e12}]})",
         "/SubTexture/0/x: expected an integer from 0 to 65536"},
        {R"({"imagePath": "p.png", "SubTexture": [{"name": "a", "frameHeight": 2147483647}]})",
         "/SubTexture/0/frameHeight"},
        {R"({"imagePath": "p.png", "SubTexture": [{"name": "a", "frameY": -2147483648}]})", "/SubTexture/0/frameY"},
        {R"({"imagePath": "p.png", "SubTexture": [{"name": "a", "width": 12.5}]})", "/SubTexture/0/width"},
        {R"({"imagePath": "p.png", "width": -4, "SubTexture": []})", "/width"},
        {R"({"imagePath": "p.png", "SubTexture": [3]})", "/SubTexture/0: expected an object"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("bad_tex.json", c.json);
        LogCapture log;
        // The JSON text itself labels a failure, as these rows have no name.
        EXPECT_FALSE(ArmatureAtlas::load(folder.file("bad_tex.json"))) << c.json;
        ASSERT_EQ(log.lines().size(), 1u) << c.json;
        EXPECT_NE(log.lines()[0].find("bad_tex.json"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.expected), std::string::npos) << log.lines()[0];
    }
}

}  // namespace
}  // namespace stage
