/*
 * Checks how a skeleton JSON file and its atlas turn into SkeletonData, and what gets logged when
 * they cannot. The tests load fixture files or small ones written to a temporary folder, then read
 * the parts back and sample timelines at chosen times, with no node or frame clock involved.
 * Indices join the parts: a bone's parent is an index into the bone list, a skin's attachment is
 * keyed by slot index and name, and it refers to its atlas region by index. Failed loads give an
 * empty result and one error line. Only the test of shared depends on state kept between loads, so
 * its order of writes and calls matters.
 */
#include <gtest/gtest.h>

#include "Stage/anim/SkeletonData.h"
#include "Stage/io/FileUtils.h"
#include "tests/Stage/anim/AnimFixtures.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace stage {
namespace {

TEST(SkeletonData, ReadsBonesSlotsSkinsAndAnimationsOfTheFixtureAtAScale) {
    // Scale 2 makes scaled and unscaled values differ, so a length that missed the scale, or an
    // angle that wrongly took it, fails below.
    auto data = SkeletonData::load(animFixture("arm.json"), animFixture("arm.atlas"), 2.0f);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->bones().size(), 3u);
    const auto& lower = data->bones()[data->findBone("lower")];
    EXPECT_EQ(lower.parent, data->findBone("upper"));
    EXPECT_FLOAT_EQ(lower.x, 80.0f);  // 40 at scale 2
    // A bone without a parent stores -1, so code that walks up the parents must stop there before
    // using the index.
    EXPECT_EQ(data->bones()[0].parent, -1);

    ASSERT_EQ(data->slots().size(), 3u);
    EXPECT_EQ(data->slots()[1].name, "lowerSlot");
    EXPECT_EQ(data->slots()[1].attachment, "bar");
    EXPECT_TRUE(data->slots()[2].additive);
    EXPECT_FALSE(data->slots()[0].additive);

    const auto* skin2 = data->findSkin("2");
    ASSERT_NE(skin2, nullptr);
    // The key holds the name the slot asks for, "bar", not the picture's name. That is how skin
    // "2" swaps the picture without touching the slot: the same "bar" leads to the region "dot"
    // here.
    const auto& dot = skin2->attachments.at({data->findSlot("lowerSlot"), "bar"});
    EXPECT_EQ(data->atlas().regions()[dot.region].name, "dot");
    EXPECT_FLOAT_EQ(dot.x, 16.0f);
    EXPECT_FLOAT_EQ(dot.width, 32.0f);
    // Colour bytes become fractions of 255, here 192 / 255, about 0.753, and the scale leaves them
    // alone.
    EXPECT_NEAR(dot.color.a, 0xc0 / 255.0f, 1e-6);
    EXPECT_EQ(data->findSkin("3"), nullptr);

    const auto* swing = data->findAnimation("swing");
    ASSERT_NE(swing, nullptr);
    EXPECT_FLOAT_EQ(swing->duration, 1.0f);
    // Translate keys scale with the skeleton; rotation and scale keys do not.
    const auto& lowerTimeline = swing->bones[1];
    // The key holds 20 in the file, and 20 * 2 = 40.
    EXPECT_FLOAT_EQ(lowerTimeline.translate.sample(1.0f).x, 40.0f);
    EXPECT_FLOAT_EQ(lowerTimeline.scale.sample(1.0f).x, 2.0f);
    // An animation's bone list holds just the bones it moves, so index 0 is the upper bone here,
    // not the skeleton's root. Halfway through its turn from 0 to 90 degrees it stands at 45.
    EXPECT_FLOAT_EQ(swing->bones[0].rotate.sample(0.5f), 45.0f);
    // Newer key names: "value" for the angle, "rgba" for the colour, a missing time is 0.
    const auto* blink = data->findAnimation("blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_FLOAT_EQ(blink->duration, 0.25f);
    // The angle runs from 0 to -30 over 0.25 s, so half the time gives -15.
    EXPECT_FLOAT_EQ(blink->bones[0].rotate.sample(0.125f), -15.0f);
    EXPECT_FLOAT_EQ(blink->slots[0].color.sample(0.0f).r, 1.0f);
    EXPECT_FLOAT_EQ(blink->slots[0].alpha.sample(0.2f), 0.5f);
    EXPECT_EQ(data->findAnimation("none"), nullptr);
}

TEST(SkeletonData, KeyCurvesBlendStepOrFallBackToStraightLines) {
    auto data = SkeletonData::load(animFixture("arm.json"), animFixture("arm.atlas"), 1.0f);
    ASSERT_TRUE(data);
    const auto& swing = *data->findAnimation("swing");
    const auto& translate = swing.bones[1].translate;
    const auto& color = swing.slots[0].color;
    // Timeline positions are not skeleton slot indices: the tip is the third slot of the skeleton
    // but the second one that swing animates.
    const auto& attachment = swing.slots[1].attachment;
    struct Case {
        float time;
        float translateX;  // stepped from 0 to 0.5, then straight
        float red;         // a bezier curve, played straight
        bool tipShown;     // hidden from 0.5
    };
    // Times outside the keys take the nearest key's value, hence the rows at -1 and 2. A stepped
    // key gives way exactly at the next key's time: x is still 0 at 0.25 and already 10 at 0.5.
    // From there it runs straight to 20 at 1, so 0.75 gives 15.
    const Case cases[] = {
        {-1.0f, 0, 1.0f, true},  {0.0f, 0, 1.0f, true},     {0.25f, 0, 0.75f, true},
        {0.5f, 10, 0.5f, false}, {0.75f, 15, 0.25f, false}, {2.0f, 20, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(translate.sample(c.time).x, c.translateX) << c.time;
        EXPECT_NEAR(color.sample(c.time).r, c.red, 1e-6) << c.time;
        // Before its first key the attachment timeline holds that key's value: the file keys the
        // hiding at 0.5 only, so the setup attachment applies until then (see the node).
        if (c.time >= 0.5f) {
            // An empty optional means the slot shows nothing, which differs from having no key
            // yet.
            EXPECT_FALSE(attachment.sample(c.time).has_value()) << c.time;
        }
    }
}

// Here "skins" is an object keyed by skin name with the slots directly inside, while the newer
// form is a list of objects with "name" and "attachments". Both must end up in the same skin
// structure.
TEST(SkeletonData, ReadsSkinsKeyedByNameAsOlderFilesWriteThem) {
    TempFolder folder;
    folder.write("a.atlas", "p.png\nsize: 8,8\nsq\n  xy: 0, 0\n  size: 4, 4\n");
    folder.write("a.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "sq"}],
        "skins": {"default": {"s": {"sq": {"width": 6, "height": 6},
                                    "box": {"type": "boundingbox", "vertices": [0, 0]}}},
                  "red": {"s": {"sq": {"color": "ff0000ff"}}}}})");
    // The page p.png is never written, yet the load succeeds: region sizes come from the atlas
    // text, not from the picture.
    auto data = SkeletonData::load(folder.file("a.json"), folder.file("a.atlas"), 1.0f);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->skins().size(), 2u);
    const auto& defaultSkin = *data->findSkin("default");
    // The bounding box is not a picture: skipped.
    EXPECT_EQ(defaultSkin.attachments.size(), 1u);
    EXPECT_FLOAT_EQ(defaultSkin.attachments.at({0, "sq"}).width, 6.0f);
    // Without a size the attachment takes the region's original size.
    const auto& red = data->findSkin("red")->attachments.at({0, "sq"});
    EXPECT_FLOAT_EQ(red.width, 4.0f);
    // The colour is read as RRGGBBAA, so "ff0000ff" is opaque red and its green is 0.
    EXPECT_FLOAT_EQ(red.color.g, 0.0f);
}

// Effects are made once per hard drop: their files are read once, until the search paths change.
TEST(SkeletonData, SharedDataIsReadOnceForTheSameFilesAndScaleUntilTheSearchPathsChange) {
    TempFolder folder;
    const std::string atlas = "p.png\nsize: 8,8\nsq\n  xy: 0, 0\n  size: 4, 4\n";
    // The bone's name marks which version of the file was parsed, so the checks below can tell a
    // fresh read from kept data.
    const auto writeSkeleton = [&](const char* bone) {
        folder.write("a.json", std::string(R"({"bones": [{"name": ")") + bone + R"("}]})");
    };
    const std::string json = folder.file("a.json"), atlasFile = folder.file("a.atlas");
    {
        LogCapture log;
        EXPECT_FALSE(SkeletonData::shared(json, atlasFile, 1.0f)) << "no files yet";
    }
    // A failed load is not kept: the files written now are read.
    folder.write("a.atlas", atlas);
    writeSkeleton("first");
    auto first = SkeletonData::shared(json, atlasFile, 1.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->findBone("first"), 0);
    // The file changes on disk, but the same names and scale give the data read before.
    writeSkeleton("second");
    // A fresh read would have produced a skeleton with the bone "second"; getting the first result
    // back shows that the disk was not consulted.
    EXPECT_EQ(SkeletonData::shared(json, atlasFile, 1.0f), first);
    // Another scale is another read.
    auto doubled = SkeletonData::shared(json, atlasFile, 2.0f);
    ASSERT_TRUE(doubled);
    EXPECT_NE(doubled, first);
    EXPECT_EQ(doubled->findBone("second"), 0);
    // New search paths may resolve the names to other files: read again.
    FileUtils& files = FileUtils::instance();
    // Setting the same paths again is enough to drop the kept data, and it leaves the process-wide
    // search paths as they were for other tests.
    files.setSearchPaths(files.searchPaths());
    auto again = SkeletonData::shared(json, atlasFile, 1.0f);
    ASSERT_TRUE(again);
    // The names and scale are those of the first load, so "second" can only come from reading the
    // file again.
    EXPECT_EQ(again->findBone("second"), 0);
}

TEST(SkeletonData, BrokenFilesGiveOneErrorLineNamingTheFileAndNoData) {
    // This atlas must load without error, so that the one line logged is about the JSON. Its
    // single region is "sq", which is why asking for "pic" fails.
    const std::string atlas = "p.png\nsq\n  xy: 0, 0\n  size: 4, 4\n";
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    };
    // 200,000 '[' overflowed the stack of a recursive parse.
    const std::string deep = R"({"bones": )" + std::string(200000, '[');
    // Each expected text is a fragment of the message. Byte offsets count from 0: in the first
    // row, 28 is the ']' after the trailing comma. Member paths are written as JSON Pointers,
    // where a slash inside a name becomes ~1, so "fx/pic" shows as fx~1pic. The rows only borrow
    // their text, so the long string above must outlive the table.
    const Case cases[] = {
        {"malformed", R"({"bones": [{"name": "root"},]})", "not valid JSON at byte offset 28"},
        {"nesting past the bound", deep.c_str(), "nested deeper than"},
        {"not an object", "[1, 2]", "does not hold a JSON object"},
        {"no bones", R"({"slots": []})", "no \"bones\" list"},
        {"unknown parent", R"({"bones": [{"name": "a", "parent": "b"}]})", "unknown parent \"b\""},
        {"unknown slot bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})",
         "unknown bone \"x\""},
        {"missing region",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": [{"name": "default", "attachments": {"s": {"pic": {}}}}]})",
         "needs the region \"pic\", which the atlas "},
        {"bad colour", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
         "not RRGGBBAA"},
        {"keys out of order",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
         "out of time order"},
        {"unknown animated bone", R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})",
         "unknown bone \"b\""},
        // A value of the wrong type names its member.
        {"a position that is not a number", R"({"bones": [{"name": "a", "x": "far"}]})",
         "/bones/0/x: expected a number"},
        {"a number past a float", R"({"bones": [{"name": "a", "rotation": 1e300}]})", "/bones/0/rotation"},
        {"keys that are not a list",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": 3}}}}})",
         "/animations/x/bones/a/rotate: expected an array"},
        {"an attachment key named by a number",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"slots": {"s": {"attachment": [{"name": 4}]}}}}})",
         "/animations/x/slots/s/attachment/0/name"},
        {"a skin keyed by a name with a slash that is not an object",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"fx/pic": 1}}}})",
         "/skins/default/s/fx~1pic: expected an object"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("s.atlas", atlas);
        folder.write("bad.json", c.json);
        // A new capture for each row keeps the count of one line from including messages of
        // earlier rows.
        LogCapture log;
        EXPECT_FALSE(SkeletonData::load(folder.file("bad.json"), folder.file("s.atlas"), 1.0f)) << c.name;
        // This has to stop the test on failure, because the checks below index the first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find("bad.json"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.expected), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.levels()[0], LogLevel::Error);
    }
}

TEST(SkeletonData, MissingFilesGiveOneErrorLineNamingThem) {
    // Each row pairs one absent file with one that exists, so the name in the message shows which
    // of the two was at fault. Both tuples must deduce to the same type for the braced list to
    // compile; the literals do so by decaying to const char* despite their different lengths.
    for (const auto& [json, atlas, missing] : {
             std::tuple{animFixture("absent.json"), animFixture("arm.atlas"), "absent.json"},
             std::tuple{animFixture("arm.json"), animFixture("absent.atlas"), "absent.atlas"},
         }) {
        LogCapture log;
        EXPECT_FALSE(SkeletonData::load(json, atlas, 1.0f));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(missing), std::string::npos) << log.lines()[0];
    }
}

}  // namespace
}  // namespace stage
