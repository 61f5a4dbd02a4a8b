/*
 * Checks how the effect wrapper drives a skeleton loaded from a JSON and atlas pair: the
 * completion callback, the removal from the parent soon after it, the forwarding of skin,
 * animation, mix and colour, and the case where no skeleton loads. The tests put the effect under
 * the fixture's root, set a listener and step frames by hand, so timing is counted in frames
 * rather than in real time.
 */
#include <gtest/gtest.h>

#include "Game/View/Spine2D.h"
#include "tests/Stage/anim/AnimFixtures.h"
#include "tests/Stage/anim/AnimNodeFixture.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

class Spine2DTest : public AnimNodeFixture {
protected:
    // The check is an EXPECT because ASSERT needs a function that returns void; callers must test
    // the pointer themselves.
    Spine2D* makeEffect(const std::string& json = animFixture("arm.json")) {
        Spine2D* effect = Spine2D::create(json, animFixture("arm.atlas"), 1.0f);
        EXPECT_NE(effect, nullptr);
        if (effect) root->addChild(effect);
        return effect;
    }
    /// Frames since the test began.
    uint64_t frame() const { return engine().frameCount() - firstFrame; }
    uint64_t firstFrame = engine().frameCount();
};

/// Whether any captured line holds `text`.
bool logged(const LogCapture& log, const std::string& text) {
    return log.countContaining(text) > 0;
}

TEST_F(Spine2DTest, CallsBackOnceWhenTheFirstAnimationCompletesAndLeaves10MsLater) {
    Spine2D* effect = makeEffect();
    ASSERT_TRUE(effect);
    ASSERT_NE(effect->getSkeleton(), nullptr);
    std::vector<uint64_t> calls;
    bool onStageAtCallback = false;
    effect->addAnimation(0, "blink", false, 0);
    effect->setCompleteListener([&] {
        calls.push_back(frame());
        onStageAtCallback = effect->getParent() == root.get();
    });
    // Leaving the root drops the parent's reference, so this one keeps the effect alive for the
    // getParent() calls below.
    stage::RefPtr<Spine2D> keep(effect);
    // 0.25 s of animation: it completes in frame 14; 0.01 s later falls within the next frame.
    runUntil(0.25f);
    EXPECT_EQ(calls, (std::vector<uint64_t>{14}));
    EXPECT_TRUE(onStageAtCallback);
    EXPECT_EQ(effect->getParent(), root.get());
    runUntil(0.25f + 1.0f / 60.0f);
    EXPECT_EQ(effect->getParent(), nullptr);
    runUntil(1.0f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Spine2DTest, ForwardsSkinAnimationsMixAndTintToTheSkeletonAndLogsTheirNames) {
    LogCapture log;
    Spine2D* effect = makeEffect();
    ASSERT_TRUE(effect && effect->getSkeleton());
    effect->setSkin("2");
    effect->setAnimation(0, "swing", true);
    effect->addAnimation(0, "blink", false, 0.5f);
    effect->setMix("swing", "blink", 0.1f);
    effect->setColor(stage::Color3B(10, 20, 30));
    effect->setCompleteListener([] {});
    stage::SkeletonAnimation* skeleton = effect->getSkeleton();
    EXPECT_EQ(skeleton->getSkin(), "2");
    // No frame has run yet, so the queued "blink" has not replaced "swing" on track 0.
    EXPECT_EQ(skeleton->getCurrent(0)->animation, "swing");
    EXPECT_TRUE(skeleton->getCurrent(0)->loop);
    EXPECT_FLOAT_EQ(skeleton->getMix("swing", "blink"), 0.1f);
    EXPECT_EQ(skeleton->getColor(), stage::Color3B(10, 20, 30));
    // The tint goes to the skeleton; the wrapper's own colour stays white.
    EXPECT_EQ(effect->getColor(), stage::Color3B::white());
    EXPECT_EQ(skeleton->getPosition(), stage::Vec2(0, 0));
    for (const char* name : {"Spine2D::init", "Spine2D::setSkin", "Spine2D::setAnimation",
                             "Spine2D::addAnimation", "Spine2D::setCompleteListener"}) {
        EXPECT_TRUE(logged(log, name)) << name;
    }
}

TEST_F(Spine2DTest, WithoutASkeletonLogsAnErrorAndStillCompletesOnTheNextFrame) {
    LogCapture log;
    Spine2D* effect = makeEffect(animFixture("missing-effect.json"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getSkeleton(), nullptr);
    EXPECT_TRUE(logged(log, "missing-effect.json"));
    EXPECT_TRUE(logged(log, "[ERROR]"));
    // Loading has logged its error by now, so an unchanged count after the calls below shows that
    // they were silent.
    const size_t linesAfterInit = log.lines().size();
    // The forwarding calls do nothing and say nothing.
    effect->setSkin("default");
    effect->addAnimation(0, "anhang", false, 0);
    effect->setColor(stage::Color3B(1, 2, 3));
    int calls = 0;
    effect->setCompleteListener([&] { ++calls; });
    EXPECT_EQ(log.lines().size(), linesAfterInit);
    stage::RefPtr<Spine2D> keep(effect);

    // With no animation to wait for, the callback comes on the first frame and the removal on the
    // second, so a caller waiting for completion is not stuck.
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(effect->getParent(), root.get());
    stepFrames(1);
    EXPECT_EQ(effect->getParent(), nullptr);
    stepFrames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
