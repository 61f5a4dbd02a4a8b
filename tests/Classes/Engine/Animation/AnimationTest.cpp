/*
 * Checks how the animation manager registers armatures under keys, and how the nodes it builds
 * play, report completion and leave the scene. Registration goes through the manager into a
 * process-wide armature factory, so the fixture empties that factory after each test. Playback
 * tests put the built node under the fixture's root, start it and then run frames, because
 * completion is seen only as frames pass. Log lines serve as evidence too: they show which files
 * were tried and which animation events fired.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "Engine/Animation/AnimationMgr.h"
#include "Engine/Animation/BaseAnimation.h"
#include "Stage/anim/ArmatureFactory.h"
#include "tests/Stage/anim/AnimFixtures.h"
#include "tests/Stage/anim/AnimNodeFixture.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

class AnimationTest : public AnimNodeFixture {
protected:
    // The factory is a singleton, so armatures registered by one test would still be there for the
    // next one. It is cleared before the base class takes its own fixture state down.
    void TearDown() override {
        stage::ArmatureFactory::instance().clear();
        AnimNodeFixture::TearDown();
    }
    /// Registers the fixture armature under `key`.
    static void registerMark(AnimationMgr& mgr, const std::string& key) {
        mgr.addAnimation(key, animFixture("mark_ske.json"), animFixture("mark_tex.json"));
    }
    // Counts from the moment the fixture was constructed, since the engine's own counter need not
    // be at zero when a test begins.
    uint64_t frame() const { return engine().frameCount() - firstFrame; }
    uint64_t firstFrame = engine().frameCount();
};

TEST_F(AnimationTest, RegistersTheFirstArmatureOfEachEntryInOrder) {
    AnimationMgr mgr;
    LogCapture log;
    // The entries view text that outlives them, as the game's constant table does.
    const std::string skeleton = animFixture("mark_ske.json");
    const std::string atlas = animFixture("mark_tex.json");
    const std::array<AnimationMgr::Entry, 2> entries = {{
        {"efxMark", skeleton, atlas},
        {"efxAgain", skeleton, atlas},
    }};
    mgr.preLoadAnimations(entries);
    EXPECT_EQ(mgr.getArmatureName("efxMark"), "Mark");
    EXPECT_EQ(mgr.getArmatureName("efxAgain"), "Mark");
    EXPECT_EQ(mgr.getArmatureName("efxOther"), "");
    // The second entry logs under its own key, so exactly one line matches even though both
    // entries name the same files.
    EXPECT_EQ(log.countContaining("_key efxMark - " + animFixture("mark_ske.json") + " - " +
                                   animFixture("mark_tex.json")),
              1);
}

TEST_F(AnimationTest, KeepsTheFirstRegistrationOfAKeyAndLoadsNothingTheSecondTime) {
    AnimationMgr mgr;
    registerMark(mgr, "logo");
    TempFolder folder;
    // These files differ from the fixture's in both data name and armature name. A replaced key
    // would answer "Later", and a needless load would show up in the factory under "Second".
    folder.write("second_ske.json", R"({"name": "Second", "armature": [{"name": "Later", "bone": []}]})");
    folder.write("second_tex.json", R"({"name": "Second", "imagePath": "p.png", "SubTexture": []})");
    LogCapture log;
    mgr.addAnimation("logo", folder.file("second_ske.json"), folder.file("second_tex.json"));
    EXPECT_EQ(mgr.getArmatureName("logo"), "Mark");
    // A key already taken returns before even the "_key" line is logged.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(stage::ArmatureFactory::instance().getArmatureNames("Second").empty());
    // Another key loads the files as usual.
    mgr.addAnimation("later", folder.file("second_ske.json"), folder.file("second_tex.json"));
    EXPECT_EQ(mgr.getArmatureName("later"), "Later");
}

TEST_F(AnimationTest, FilesThatCannotBeLoadedRegisterNothing) {
    AnimationMgr mgr;
    LogCapture log;
    // Only the skeleton path is wrong here; the atlas exists, so one missing file of the pair is
    // enough to leave the key unregistered.
    mgr.addAnimation("gone", animFixture("gone_ske.json"), animFixture("mark_tex.json"));
    EXPECT_EQ(mgr.getArmatureName("gone"), "");
    EXPECT_EQ(log.countContaining("gone_ske.json"), 2);  // the "_key" line and the reader's
    EXPECT_GE(log.countAt(stage::LogLevel::Error), 1);
}

TEST_F(AnimationTest, BuildsANodeCentredOnTheArmatureThatCallsBackOnceAndLeaves) {
    AnimationMgr mgr;
    registerMark(mgr, "efxMark");
    BaseAnimation* logo = mgr.buildArmatureNode("efxMark");
    ASSERT_NE(logo, nullptr);
    root->addChild(logo);
    // The node removes itself from its parent when it completes. This extra reference keeps it
    // alive so that its parent can still be asked for afterwards.
    stage::RefPtr<BaseAnimation> keep(logo);
    ASSERT_NE(logo->getDisplay(), nullptr);
    EXPECT_EQ(logo->getChildByTag(BaseAnimation::kDisplayTag), logo->getDisplay());
    EXPECT_EQ(logo->getDisplay()->getArmatureName(), "Mark");
    EXPECT_EQ(logo->getAnchorPoint(), stage::Vec2(0.5f, 0.5f));
    EXPECT_EQ(logo->getContentSize(), stage::Size(64, 64));
    logo->setPosition(300, 400);
    // With a 64 by 64 size and a centred anchor, the node's position is its middle. The display's
    // origin landing on the same point shows that it sits at (32, 32) inside the node.
    EXPECT_EQ(logo->getDisplay()->convertToWorldSpace({0, 0}), stage::Vec2(300, 400));

    std::vector<uint64_t> calls;
    logo->setCallBack([&] { calls.push_back(frame()); });
    LogCapture log;
    logo->play("1", 1);
    // 2 s of animation: complete in frame 119; the callback and the removal follow in that frame's actions.
    runUntil(2.0f);
    EXPECT_EQ(calls, (std::vector<uint64_t>{119}));
    EXPECT_EQ(logo->getParent(), nullptr);
    EXPECT_EQ(log.countContaining("BASE ANIMATION EVENT COMPLETE"), 1);
    EXPECT_EQ(log.countContaining("frameEvent 1 flash"), 1);
    EXPECT_EQ(log.countContaining("frameEvent 1 end"), 1);
    // Running on past the end shows that neither the callback nor the completion repeats.
    runUntil(3.0f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AnimationTest, PlayingAMissingAnimationPlaysNothingAndTheNodeStays) {
    AnimationMgr mgr;
    registerMark(mgr, "efxMark");
    BaseAnimation* logo = mgr.buildArmatureNode("efxMark");
    ASSERT_NE(logo, nullptr);
    root->addChild(logo);
    int calls = 0;
    logo->setCallBack([&] { ++calls; });
    logo->play("2", 1);
    // An unknown animation name never starts, so completion never comes: the callback stays silent
    // and the node is not removed, even after a long wait.
    EXPECT_FALSE(logo->getDisplay()->isPlaying());
    runUntil(5.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(logo->getParent(), root.get());
}

TEST_F(AnimationTest, WithoutAnArmatureTheNodeHasNoSizeAndPlayingCompletesAtOnce) {
    AnimationMgr mgr;
    LogCapture log;
    BaseAnimation* logo = mgr.buildArmatureNode("neverRegistered");
    // A key without an armature still yields a node, so a non-null result does not promise a
    // display.
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getDisplay(), nullptr);
    EXPECT_EQ(logo->getContentSize(), stage::Size(0, 0));
    EXPECT_GE(log.countContaining("[ERROR]"), 1);
    root->addChild(logo);
    stage::RefPtr<BaseAnimation> keep(logo);
    int calls = 0;
    logo->setCallBack([&] { ++calls; });
    logo->play("1", 1);
    // With nothing to play, one frame is enough for both the callback and the removal; the ten
    // frames after it would reveal a second call.
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(logo->getParent(), nullptr);
    stepFrames(10);
    EXPECT_EQ(calls, 1);
}

}  // namespace
