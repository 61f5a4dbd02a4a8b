#include <gtest/gtest.h>

#include <cmath>

#include "Stage/anim/PlaybackLimits.h"
#include "Stage/anim/SkeletonAnimation.h"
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

class SkeletonAnimationTest : public AnimNodeFixture {
protected:
    SkeletonAnimation* makeArm() {
        SkeletonAnimation* arm =
            SkeletonAnimation::createWithJsonFile(animFixture("arm.json"), animFixture("arm.atlas"));
        EXPECT_NE(arm, nullptr);
        if (arm) root->addChild(arm);
        return arm;
    }
    /// Records every completion notice as (animation, time of completion in frames since the start).
    void recordCompletions(SkeletonAnimation* node) {
        node->setCompleteListener([this](const TrackEntry& entry) {
            completions.push_back({entry.animation, engine().frameCount() - firstFrame});
        });
    }
    struct Completion {
        std::string animation;
        uint64_t frame;
        bool operator==(const Completion&) const = default;
    };
    std::vector<Completion> completions;
    uint64_t firstFrame = engine().frameCount();
};

TEST_F(SkeletonAnimationTest, PosesBonesAndSlotsAlongTheAnimationAndHoldsTheEnd) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    ASSERT_TRUE(arm->setAnimation(0, "swing", false));
    struct Case {
        float time;
        float upperDegrees;  // 0 to 90 straight over 1 s
        Vec2 lower;          // the lower bone's origin: stepped, then straight, turned with the upper bone
        Vec2 lowerScale;
        Color4F lowerColor;
        bool tipShown;  // hidden from 0.5 s
    };
    // The lower slot's alpha goes from 1 to 0x80.
    constexpr float kEndAlpha = 128.0f / 255.0f;
    auto alphaAt = [&](float t) { return 1.0f + (kEndAlpha - 1.0f) * t; };
    const Case cases[] = {
        {0.0f, 0.0f, {50.0f, 0.0f}, {1, 1}, {1, 1, 1, 1}, true},
        {0.25f, 22.5f, {46.955f, 15.307f}, {1.25f, 0.875f}, {0.75f, 1, 0.75f, alphaAt(0.25f)}, true},
        {0.5f, 45.0f, {45.355f, 35.355f}, {1.5f, 0.75f}, {0.5f, 1, 0.5f, alphaAt(0.5f)}, false},
        {0.75f, 67.5f, {26.429f, 52.727f}, {1.75f, 0.625f}, {0.25f, 1, 0.25f, alphaAt(0.75f)}, false},
        {1.0f, 90.0f, {0.0f, 60.0f}, {2, 0.5f}, {0, 1, 0, kEndAlpha}, false},
        {3.0f, 90.0f, {0.0f, 60.0f}, {2, 0.5f}, {0, 1, 0, kEndAlpha}, false},
    };
    for (const Case& c : cases) {
        runUntil(c.time);
        const AffineTransform& upper = arm->getBoneWorldTransform("upper");
        const AffineTransform& lower = arm->getBoneWorldTransform("lower");
        EXPECT_NEAR(upper.tx, 10.0f, 1e-3) << c.time;
        EXPECT_NEAR(degreesOf(upper), c.upperDegrees, 1e-2) << c.time;
        EXPECT_NEAR(lower.tx, c.lower.x, 1e-2) << c.time;
        EXPECT_NEAR(lower.ty, c.lower.y, 1e-2) << c.time;
        // The lower bone's own scale, seen through the upper bone's turn.
        EXPECT_NEAR(std::hypot(lower.a, lower.b), c.lowerScale.x, 1e-3) << c.time;
        EXPECT_NEAR(std::hypot(lower.c, lower.d), c.lowerScale.y, 1e-3) << c.time;
        const Color4F& color = arm->getSlotColor("lowerSlot");
        EXPECT_NEAR(color.r, c.lowerColor.r, 1e-3) << c.time;
        EXPECT_NEAR(color.g, c.lowerColor.g, 1e-3) << c.time;
        EXPECT_NEAR(color.b, c.lowerColor.b, 1e-3) << c.time;
        EXPECT_NEAR(color.a, c.lowerColor.a, 1e-3) << c.time;
        EXPECT_EQ(arm->getSlotAttachment("tipSlot").has_value(), c.tipShown) << c.time;
    }
}

TEST_F(SkeletonAnimationTest, ALoopStartsOverAndTimelinesLeaveTheSetupPoseUntilTheirFirstKey) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    ASSERT_TRUE(arm->setAnimation(0, "blink", true));
    struct Case {
        float time;
        float rootDegrees;  // 0 to -30 over each 0.25 s loop
        float alpha;        // setup alpha 1 until the alpha key at 0.125 s of each loop
    };
    const Case cases[] = {{0.0f, 0.0f, 1.0f},  {0.1f, -12.0f, 1.0f}, {0.2f, -24.0f, 0.5f},
                          {0.3f, -6.0f, 1.0f}, {0.5f, 0.0f, 1.0f},   {0.45f + 0.5f, -24.0f, 0.5f}};
    for (const Case& c : cases) {
        runUntil(c.time);
        EXPECT_NEAR(degreesOf(arm->getBoneWorldTransform("root")), c.rootDegrees, 1e-2) << c.time;
        EXPECT_NEAR(arm->getSlotColor("upperSlot").a, c.alpha, 1e-3) << c.time;
    }
}

TEST_F(SkeletonAnimationTest, CompletesOncePerPlayAndEveryLoop) {
    SkeletonAnimation* once = makeArm();
    SkeletonAnimation* looping = makeArm();
    ASSERT_TRUE(once && looping);
    once->setAnimation(0, "blink", false);
    looping->setAnimation(0, "blink", true);
    std::vector<uint64_t> onceFrames, loopFrames;
    once->setCompleteListener([&](const TrackEntry& e) {
        EXPECT_EQ(e.animation, "blink");
        EXPECT_FALSE(e.loop);
        EXPECT_FLOAT_EQ(e.time, 0.25f);
        onceFrames.push_back(engine().frameCount() - firstFrame);
    });
    looping->setCompleteListener([&](const TrackEntry& e) {
        EXPECT_TRUE(e.loop);
        loopFrames.push_back(engine().frameCount() - firstFrame);
    });
    runUntil(1.0f);
    // 0.25 s is frame 15 (the frame counter moves after the frame's updates).
    EXPECT_EQ(onceFrames, (std::vector<uint64_t>{14}));
    EXPECT_EQ(loopFrames, (std::vector<uint64_t>{14, 29, 44, 59}));
}

TEST_F(SkeletonAnimationTest, VeryShortLoopsEndEveryFrameInBoundedWork) {
    // A last key near zero: 1e-7 s is below the end tolerance; 1e-4 s would complete 166 times a
    // frame, each notice a copy (10+ GB within seconds as the loop count grew).
    TempFolder folder;
    folder.write("blip.json", R"({"bones": [{"name": "root"}], "animations": {
        "tiny": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1e-7, "value": 10}]}}},
        "short": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1e-4, "value": 10}]}}}}})");
    const struct {
        const char* animation;
        size_t completionsPerFrame;
    } cases[] = {{"tiny", 1}, {"short", kMaxLoopsPerUpdate}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animation);
        SkeletonAnimation* blip = SkeletonAnimation::createWithJsonFile(folder.file("blip.json"), animFixture("arm.atlas"));
        ASSERT_NE(blip, nullptr);
        root->addChild(blip);
        size_t completed = 0;
        blip->setCompleteListener([&](const TrackEntry&) { ++completed; });
        ASSERT_TRUE(blip->setAnimation(0, c.animation, true));
        stepFrames(3);
        EXPECT_EQ(completed, 3 * c.completionsPerFrame);
        blip->removeFromParent();
    }
}

TEST_F(SkeletonAnimationTest, QueuedAnimationStartsWhenThePreviousEndsPlusItsDelay) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    recordCompletions(arm);
    ASSERT_TRUE(arm->setAnimation(0, "blink", false));
    ASSERT_TRUE(arm->addAnimation(0, "swing", false, 0.5f));
    struct Case {
        float time;
        const char* current;
        float upperDegrees;  // blink turns the root to -30, swing the upper bone to 90
    };
    // blink ends at 0.25 s and holds its end; swing starts at 0.75 s and ends at 1.75 s.
    const Case cases[] = {{0.1f, "blink", -12.0f},
                          {0.5f, "blink", -30.0f},
                          {0.75f, "swing", 0.0f},
                          {1.25f, "swing", 45.0f},
                          {2.0f, "swing", 90.0f}};
    for (const Case& c : cases) {
        runUntil(c.time);
        const TrackEntry* current = arm->getCurrent(0);
        ASSERT_NE(current, nullptr) << c.time;
        EXPECT_EQ(current->animation, c.current) << c.time;
        EXPECT_NEAR(degreesOf(arm->getBoneWorldTransform("upper")), c.upperDegrees, 1e-2) << c.time;
    }
    EXPECT_EQ(completions, (std::vector<Completion>{{"blink", 14}, {"swing", 104}}));
}

TEST_F(SkeletonAnimationTest, QueueOnAnEmptyTrackWaitsItsDelayAndALoopGivesWayAtItsEnd) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    recordCompletions(arm);
    // With no delay it plays at once, as the game's effects queue it.
    ASSERT_TRUE(arm->addAnimation(0, "blink", true, 0.0f));
    ASSERT_NE(arm->getCurrent(0), nullptr);
    EXPECT_EQ(arm->getCurrent(0)->animation, "blink");
    runUntil(0.1f);
    // Queued behind a loop: waits for the loop under way to end at 0.25 s, then 0.25 s more.
    ASSERT_TRUE(arm->addAnimation(0, "swing", false, 0.25f));
    runUntil(0.45f);
    EXPECT_EQ(arm->getCurrent(0)->animation, "blink");
    runUntil(0.5f);
    EXPECT_EQ(arm->getCurrent(0)->animation, "swing");
    EXPECT_EQ(completions, (std::vector<Completion>{{"blink", 14}}));

    SkeletonAnimation* late = makeArm();
    ASSERT_TRUE(late);
    ASSERT_TRUE(late->addAnimation(0, "swing", false, 0.2f));
    EXPECT_EQ(late->getCurrent(0), nullptr);
    runUntil(0.75f);
    ASSERT_NE(late->getCurrent(0), nullptr);
    EXPECT_NEAR(degreesOf(late->getBoneWorldTransform("upper")), 4.5f, 1e-2);
}

TEST_F(SkeletonAnimationTest, SetAnimationDropsWhatTheTrackPlayedAndQueued) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    recordCompletions(arm);
    arm->setAnimation(0, "swing", false);
    arm->addAnimation(0, "blink", false, 0);
    runUntil(0.5f);
    ASSERT_TRUE(arm->setAnimation(0, "blink", false));
    EXPECT_NEAR(degreesOf(arm->getBoneWorldTransform("upper")), 0.0f, 1e-3);
    runUntil(2.0f);
    EXPECT_EQ(completions, (std::vector<Completion>{{"blink", 44}}));
}

TEST_F(SkeletonAnimationTest, UnknownAnimationsAndSkinsAreRefusedWithOneLineAndChangeNothing) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    arm->setAnimation(0, "swing", false);
    LogCapture log;
    EXPECT_FALSE(arm->setAnimation(0, "fly", false));
    EXPECT_FALSE(arm->addAnimation(0, "fly", false, 0));
    EXPECT_FALSE(arm->setSkin("9"));
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].find("no animation \"fly\""), std::string::npos);
    EXPECT_NE(log.lines()[2].find("no skin \"9\""), std::string::npos);
    EXPECT_EQ(arm->getCurrent(0)->animation, "swing");
    EXPECT_EQ(arm->getSkin(), "");
}

TEST_F(SkeletonAnimationTest, MixTimesAreKeptPerPair) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    arm->setMix("swing", "blink", 0.2f);
    EXPECT_FLOAT_EQ(arm->getMix("swing", "blink"), 0.2f);
    EXPECT_FLOAT_EQ(arm->getMix("blink", "swing"), 0.0f);
}

/// The arm's picture as the texture cache keeps it: the draw list maps texture coordinates of
/// the picture into its shared page.
const Texture2D* armPicture() {
    return TextureCache::instance().getTextureForKey(animFixture("arm.png"));
}

/// The quads the node draws, as (blend, colour of the first corner, texture coordinates).
struct DrawnQuad {
    BlendMode blend;
    Vertex corners[4];
};
std::vector<DrawnQuad> drawnQuads(Node* node) {
    DrawList list;
    node->visit(list, AffineTransform::identity());
    std::vector<DrawnQuad> quads;
    for (const DrawCommand& command : list.commands()) {
        for (uint32_t i = 0; i < command.indexCount / 6; ++i) {
            DrawnQuad quad{command.blend, {}};
            // Corners k = 0, 1, 2 open the quad's six indices and corner 3 closes them.
            const uint32_t first = command.firstIndex + i * 6;
            const uint32_t at[4] = {first, first + 1, first + 2, first + 5};
            for (int k = 0; k < 4; ++k) quad.corners[k] = list.vertices()[command.baseVertex + list.indices()[at[k]]];
            quads.push_back(quad);
        }
    }
    return quads;
}

TEST_F(SkeletonAnimationTest, DrawsEachShownSlotInDrawOrderWithItsRegionAndBlend) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    arm->setPosition(100, 200);
    const auto quads = drawnQuads(arm);
    ASSERT_EQ(quads.size(), 3u);
    // The upper bar: 40 x 10 centred 20 along the upper bone at (10, 0), on the "block" region.
    const Vertex* bar = quads[0].corners;
    EXPECT_FLOAT_EQ(bar[0].x, 110.0f);
    EXPECT_FLOAT_EQ(bar[0].y, 195.0f);
    EXPECT_FLOAT_EQ(bar[2].x, 150.0f);
    EXPECT_FLOAT_EQ(bar[2].y, 205.0f);
    EXPECT_FLOAT_EQ(bar[0].u, armPicture()->pageU(0.0f));
    EXPECT_FLOAT_EQ(bar[0].v, armPicture()->pageV(8.0f / 32.0f));
    EXPECT_FLOAT_EQ(bar[2].u, armPicture()->pageU(0.5f));
    EXPECT_FLOAT_EQ(bar[2].v, armPicture()->pageV(0.0f));
    EXPECT_EQ(quads[0].blend, BlendMode::Premultiplied);
    // The tip, stored turned in the page and turned 90 degrees on its bone: its picture's
    // bottom-left corner reads the top-left of its box in the page.
    const Vertex* tip = quads[2].corners;
    EXPECT_EQ(quads[2].blend, BlendMode::Additive);
    EXPECT_NEAR(tip[0].x, 194.0f, 1e-4);
    EXPECT_NEAR(tip[0].y, 192.0f, 1e-4);
    EXPECT_FLOAT_EQ(tip[0].u, armPicture()->pageU(0.0f));
    EXPECT_FLOAT_EQ(tip[0].v, armPicture()->pageV(0.5f));
    EXPECT_FLOAT_EQ(tip[2].u, armPicture()->pageU(8.0f / 64.0f));
    EXPECT_FLOAT_EQ(tip[2].v, armPicture()->pageV(1.0f));
}

TEST_F(SkeletonAnimationTest, SkinReplacesItsAttachmentsAndTheDefaultSkinFillsTheRest) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    ASSERT_TRUE(arm->setSkin("2"));
    EXPECT_EQ(arm->getSkin(), "2");
    const auto quads = drawnQuads(arm);
    ASSERT_EQ(quads.size(), 3u);
    // The lower slot shows the trimmed disc: its 14 x 14 picture inside the 16 x 16 frame,
    // centred 8 along the lower bone at (50, 0), a pixel in from every side of the frame.
    const Vertex* disc = quads[1].corners;
    EXPECT_FLOAT_EQ(disc[0].x, 51.0f);
    EXPECT_FLOAT_EQ(disc[0].y, -7.0f);
    EXPECT_FLOAT_EQ(disc[2].x, 65.0f);
    EXPECT_FLOAT_EQ(disc[2].y, 7.0f);
    EXPECT_FLOAT_EQ(disc[3].u, armPicture()->pageU(33.0f / 64.0f));
    EXPECT_FLOAT_EQ(disc[3].v, armPicture()->pageV(1.0f / 32.0f));
    // The skin's attachment colour (alpha 0xc0) comes premultiplied.
    EXPECT_EQ(disc[0].a, 0xc0);
    EXPECT_EQ(disc[0].r, 0xc0);
    // The upper slot is not in skin "2": the default skin's bar stays.
    EXPECT_FLOAT_EQ(quads[0].corners[2].x, 50.0f);
}

TEST_F(SkeletonAnimationTest, TintAndOpacityMultiplyIntoTheSlotColours) {
    SkeletonAnimation* arm = makeArm();
    ASSERT_TRUE(arm);
    arm->setColor(Color3B(255, 128, 0));
    arm->setOpacity(128);
    arm->setAnimation(0, "swing", false);
    runUntil(0.5f);
    const auto quads = drawnQuads(arm);
    ASSERT_EQ(quads.size(), 2u);  // the tip is hidden from 0.5 s
    // The upper slot is white; the lower one is (0.5, 1, 0.5, 0.75) at 0.5 s. Premultiplied.
    const Vertex& upper = quads[0].corners[0];
    EXPECT_EQ(upper.a, 128);
    EXPECT_EQ(upper.r, 128);
    EXPECT_EQ(upper.g, 64);
    EXPECT_EQ(upper.b, 0);
    const Vertex& lower = quads[1].corners[0];
    EXPECT_NEAR(lower.a, 96, 1);
    EXPECT_NEAR(lower.r, 48, 1);
    EXPECT_NEAR(lower.g, 48, 1);
    EXPECT_EQ(lower.b, 0);
}

TEST_F(SkeletonAnimationTest, ATruncatedAtlasIsNamedInItsErrorLine) {
    // The line named the skeleton file, which was fine, instead of the atlas, which was cut.
    const std::string atlas = TempFolder::read(animFixture("arm.atlas"));
    const size_t dot = atlas.find("\ndot\n");
    ASSERT_NE(dot, std::string::npos);
    const struct {
        const char* what;
        std::string text;
    } cuts[] = {
        {"inside a region", atlas.substr(0, dot + 5)},
        {"between regions", atlas.substr(0, dot + 1)},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        TempFolder folder;
        folder.write("arm.png", TempFolder::read(animFixture("arm.png")));
        folder.write("cut.atlas", cut.text);
        LogCapture log;
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(animFixture("arm.json"), folder.file("cut.atlas")),
                  nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(folder.file("cut.atlas")), std::string::npos) << log.lines()[0];
    }
}

TEST_F(SkeletonAnimationTest, FilesThatCannotBeReadGiveNoNodeAndOneErrorLine) {
    TempFolder folder;
    folder.write("nopage.atlas", "absent.png\nblock\n  xy: 0, 0\n  size: 4, 4\n");
    folder.write("ok.json", R"({"bones": [{"name": "root"}]})");
    struct Case {
        std::string json, atlas, expected;
    };
    const Case cases[] = {
        {animFixture("gone.json"), animFixture("arm.atlas"), "gone.json"},
        {animFixture("arm.json"), animFixture("gone.atlas"), "gone.atlas"},
        {folder.file("ok.json"), folder.file("nopage.atlas"), "absent.png"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas), nullptr) << c.expected;
        ASSERT_GE(log.lines().size(), 1u);
        EXPECT_NE(log.lines().back().find(c.expected), std::string::npos) << log.lines().back();
        EXPECT_EQ(log.levels().back(), LogLevel::Error);
    }
}

}  // namespace
}  // namespace stage
