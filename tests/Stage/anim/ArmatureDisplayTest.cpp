#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Stage/anim/ArmatureDisplay.h"
#include "Stage/anim/ArmatureFactory.h"
#include "Stage/anim/PlaybackLimits.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/TextureCache.h"
#include "tests/Stage/anim/AnimFixtures.h"
#include "tests/Stage/anim/AnimNodeFixture.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace stage {
namespace {

float degreesOf(const AffineTransform& t) {
    return std::atan2(t.b, t.a) * 180.0f / 3.14159265f;
}

class ArmatureDisplayTest : public AnimNodeFixture {
protected:
    void SetUp() override {
        AnimNodeFixture::SetUp();
        ASSERT_NE(factory().loadDragonBonesData(animFixture("mark_ske.json")), nullptr);
        ASSERT_NE(factory().loadTextureAtlasData(animFixture("mark_tex.json")), nullptr);
    }
    void TearDown() override {
        factory().clear();
        AnimNodeFixture::TearDown();
    }
    static ArmatureFactory& factory() { return ArmatureFactory::instance(); }

    ArmatureDisplay* makeMark() {
        ArmatureDisplay* mark = factory().buildArmatureDisplay("Mark");
        EXPECT_NE(mark, nullptr);
        if (mark) root->addChild(mark);
        return mark;
    }
    /// Records every event as "type name@frame", frames counted from the test's start.
    std::vector<std::string> events;
    void recordEvents(ArmatureDisplay* display) {
        display->setEventListener([this](const ArmatureEvent& e) {
            std::string line = ArmatureEvent::typeName(e.type);
            if (!e.name.empty()) line += " " + e.name;
            events.push_back(line + "@" + std::to_string(engine().frameCount() - firstFrame));
        });
    }
    uint64_t firstFrame = engine().frameCount();
};

TEST_F(ArmatureDisplayTest, FactoryReportsArmatureNamesAndKeepsDataByName) {
    EXPECT_EQ(factory().getArmatureNames("Mark"), (std::vector<std::string>{"Mark", "Other"}));
    EXPECT_TRUE(factory().getArmatureNames("Unknown").empty());

    TempFolder folder;
    std::filesystem::copy(animFixture("mark_ske.json"), folder.file("copy_ske.json"));
    const ArmatureData* first = factory().loadDragonBonesData(folder.file("copy_ske.json"), "copy");
    ASSERT_NE(first, nullptr);
    // Kept under its name: the second load reads nothing, so the file may even be gone.
    std::filesystem::remove(folder.file("copy_ske.json"));
    LogCapture log;
    EXPECT_EQ(factory().loadDragonBonesData(folder.file("copy_ske.json"), "copy"), first);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(factory().getArmatureNames("copy").front(), "Mark");
}

TEST_F(ArmatureDisplayTest, BuildFailuresGiveNoNodeAndOneErrorLine) {
    {
        LogCapture log;
        EXPECT_EQ(factory().buildArmatureDisplay("Nobody"), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("\"Nobody\""), std::string::npos);
    }
    TempFolder folder;
    folder.write("lost_ske.json", R"({"name": "lost", "armature": [{"name": "Lost", "bone": [{"name": "b"}],
        "slot": [{"name": "s", "parent": "b"}],
        "skin": [{"slot": [{"name": "s", "display": [{"name": "nowhere"}]}]}]}]})");
    ASSERT_NE(factory().loadDragonBonesData(folder.file("lost_ske.json")), nullptr);
    LogCapture log;
    EXPECT_EQ(factory().buildArmatureDisplay("Lost"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"nowhere\", which no atlas holds"), std::string::npos);
}

TEST_F(ArmatureDisplayTest, PosesBonesAndSlotsAlongTheAnimationInTheNodesSpace) {
    ArmatureDisplay* mark = makeMark();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->getContentSize(), Size(64, 64));
    ASSERT_TRUE(mark->play("1", 1));
    struct Case {
        float time;
        Vec2 spin;          // the file's (20, -10) plus the keyed move, y turned upwards
        float spinDegrees;  // 30 + 45 per second clockwise, so negative here
        Vec2 tail;          // 32 along the spin bone
        float tailScaleX;   // held at 1 until 1 s, then straight to 2 and back to 1
        int display;
        float alpha;
    };
    auto tailAt = [](Vec2 spin, float clockwise) {
        const float r = clockwise * 3.14159265f / 180.0f;
        return Vec2(spin.x + 32 * std::cos(r), spin.y - 32 * std::sin(r));
    };
    const Case cases[] = {
        {0.0f, {20, 10}, -30, tailAt({20, 10}, 30), 1, -1, 1},
        {0.5f, {25, 0}, -52.5f, tailAt({25, 0}, 52.5f), 1, 0, 0.75f},
        {1.0f, {30, -10}, -75, tailAt({30, -10}, 75), 2, 0, 0.5f},
        {1.5f, {25, 0}, -97.5f, tailAt({25, 0}, 97.5f), 1.5f, 1, 0.25f},
        {2.0f, {20, 10}, -120, tailAt({20, 10}, 120), 1, 1, 0},
        {2.5f, {20, 10}, -120, tailAt({20, 10}, 120), 1, 1, 0},
    };
    for (const Case& c : cases) {
        runUntil(c.time);
        const AffineTransform spin = mark->getBoneTransform("spin");
        const AffineTransform tail = mark->getBoneTransform("tail");
        EXPECT_NEAR(spin.tx, c.spin.x, 1e-3) << c.time;
        EXPECT_NEAR(spin.ty, c.spin.y, 1e-3) << c.time;
        EXPECT_NEAR(degreesOf(spin), c.spinDegrees, 1e-2) << c.time;
        EXPECT_NEAR(tail.tx, c.tail.x, 1e-3) << c.time;
        EXPECT_NEAR(tail.ty, c.tail.y, 1e-3) << c.time;
        EXPECT_NEAR(std::hypot(tail.a, tail.b), c.tailScaleX, 1e-3) << c.time;
        EXPECT_EQ(mark->getSlotDisplayIndex("discSlot"), c.display) << c.time;
        EXPECT_NEAR(mark->getSlotColor("discSlot").a, c.alpha, 1e-3) << c.time;
    }
    EXPECT_FALSE(mark->isPlaying());
    EXPECT_EQ(mark->getLastAnimationName(), "1");
}

TEST_F(ArmatureDisplayTest, ReportsStartFrameEventsLoopsAndCompletionOfACountedPlay) {
    ArmatureDisplay* mark = makeMark();
    ASSERT_TRUE(mark);
    recordEvents(mark);
    ASSERT_TRUE(mark->play("1", 2));
    runUntil(5.0f);
    // Frame n of the test is the (n+1)th; 0.5 s ends on frame 29, 2 s on frame 119.
    EXPECT_EQ(events, (std::vector<std::string>{"start@0", "frameEvent flash@29", "frameEvent end@119",
                                                "loopComplete@119", "frameEvent flash@149",
                                                "frameEvent end@239", "complete@239"}));
}

TEST_F(ArmatureDisplayTest, PlaysForEverWithZeroTimesAndRefusesUnknownAnimations) {
    ArmatureDisplay* mark = makeMark();
    ASSERT_TRUE(mark);
    recordEvents(mark);
    {
        LogCapture log;
        EXPECT_FALSE(mark->play("dance", 1));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("no animation \"dance\""), std::string::npos);
    }
    EXPECT_FALSE(mark->isPlaying());
    EXPECT_FALSE(mark->hasAnimation("dance"));
    EXPECT_TRUE(mark->hasAnimation("spin"));
    ASSERT_TRUE(mark->play("spin", 0));
    runUntil(1.3f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"start@0", "loopComplete@23", "loopComplete@47", "loopComplete@71"}));
    EXPECT_TRUE(mark->isPlaying());
    // A quarter through the fourth loop: 90 degrees clockwise on top of the setup 30.
    EXPECT_NEAR(degreesOf(mark->getBoneTransform("spin")), -120.0f, 1e-2);
}

TEST_F(ArmatureDisplayTest, VeryShortAnimationsPlayedForEverEndEveryFrameInBoundedWork) {
    // Durations in frames at 24 per second: 1e-6 frames is below the end tolerance and never left
    // the advance loop (10+ GB within seconds); 0.01 frames would loop 40 times a frame.
    TempFolder folder;
    folder.write("blip_ske.json", R"({"frameRate": 24, "armature": [{"name": "Blip", "bone": [{"name": "root"}],
        "animation": [{"name": "tiny", "duration": 1e-6, "playTimes": 0},
                      {"name": "short", "duration": 0.01, "playTimes": 0}]}]})");
    ASSERT_NE(factory().loadDragonBonesData(folder.file("blip_ske.json"), "blip"), nullptr);
    const struct {
        const char* animation;
        size_t loopsPerFrame;
    } cases[] = {{"tiny", 1}, {"short", kMaxLoopsPerUpdate}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animation);
        ArmatureDisplay* blip = factory().buildArmatureDisplay("Blip");
        ASSERT_NE(blip, nullptr);
        root->addChild(blip);
        size_t loops = 0;
        blip->setEventListener([&](const ArmatureEvent& e) { loops += e.type == ArmatureEvent::Type::LoopComplete; });
        ASSERT_TRUE(blip->play(c.animation, 0));
        stepFrames(3);
        EXPECT_EQ(loops, 3 * c.loopsPerFrame);
        EXPECT_TRUE(blip->isPlaying());
        blip->removeFromParent();
    }
}

TEST_F(ArmatureDisplayTest, DrawsTheSetupDisplaysWithTheSlotColourAndTheTint) {
    ArmatureDisplay* mark = makeMark();
    ASSERT_TRUE(mark);
    mark->setColor(Color3B(255, 0, 255));
    DrawList list;
    root->visit(list, AffineTransform::identity());
    // Only the bar shows before anything plays (the disc slot starts hidden).
    ASSERT_EQ(list.vertices().size(), 4u);
    const auto& v = list.vertices();
    // The bar is centred 16 along the spin bone, which stands at (20, 10) turned 30 degrees clockwise.
    const float centreX = (v[0].x + v[1].x + v[2].x + v[3].x) / 4;
    const float centreY = (v[0].y + v[1].y + v[2].y + v[3].y) / 4;
    EXPECT_NEAR(centreX, 20 + 16 * std::cos(3.14159265f / 6), 1e-3);
    EXPECT_NEAR(centreY, 10 - 16 * std::sin(3.14159265f / 6), 1e-3);
    // Its picture's top edge (v = 0) stays on top: the corners 2 and 3 lie above 0 and 1.
    // (In the picture's own coordinates, which the list maps into the picture's shared page.)
    EXPECT_FLOAT_EQ(v[3].v, TextureCache::instance().getTextureForKey(animFixture("arm.png"))->pageV(0.0f));
    EXPECT_GT(v[3].y - v[0].y, 0.0f);
    // Slot alpha 50 %, premultiplied, times the tint.
    EXPECT_EQ(v[0].a, 128);
    EXPECT_EQ(v[0].r, 128);
    EXPECT_EQ(v[0].g, 0);
    EXPECT_EQ(list.commands()[0].blend, BlendMode::Premultiplied);
}

}  // namespace
}  // namespace stage
