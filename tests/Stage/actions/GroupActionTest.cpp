/*
 * Checks how sequences and spawns share out time among their parts, and what happens when a part
 * is reused, reversed, or stops the node it runs on. The first frame after an action is added
 * passes zero time, so frame n shows the state at (n - 1) * 0.1 s. The expected values follow from
 * that rule, and an action of 0.4 s ends on the fifth frame.
 */
#include <vector>

#include "ActionTestFixture.h"
#include "Stage/actions/CallFunc.h"
#include "Stage/actions/DelayTime.h"
#include "Stage/actions/FadeIn.h"
#include "Stage/actions/FadeOut.h"
#include "Stage/actions/MoveBy.h"
#include "Stage/actions/MoveTo.h"
#include "Stage/actions/RemoveSelf.h"
#include "Stage/actions/RotateBy.h"
#include "Stage/actions/Sequence.h"
#include "Stage/actions/Spawn.h"

namespace stage {
namespace {

TEST_F(ActionTest, SequenceRunsItsStepsInTurnAndCallsAtTheirPlace) {
    std::vector<uint64_t> callFrames;
    // Calls have no length of their own, so the sequence's total is 0.2 + 0.3 + 0.5 = 1 s.
    auto record = [&] { callFrames.push_back(Engine::instance().frameCount()); };
    node->setPosition(0, 0);
    Sequence* sequence = Sequence::create({CallFunc::create(record), MoveBy::create(0.2f, Vec2(10, 0)),
                                           CallFunc::create(record), DelayTime::create(0.3f),
                                           MoveTo::create(0.5f, Vec2(10, 50)), CallFunc::create(record)});
    EXPECT_FLOAT_EQ(sequence->getDuration(), 1.0f);
    // The engine's counter carries on from earlier tests, so the start frame is read here rather
    // than taken as 0. It still has this value while the next frame runs its actions.
    const uint64_t first = Engine::instance().frameCount();
    node->runAction(sequence);

    stepFrames(1);
    EXPECT_EQ(callFrames, (std::vector<uint64_t>{first})) << "a leading call runs on the start frame";
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3f);
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    EXPECT_EQ(callFrames.size(), 2u) << "the call after the move runs when the move ends";
    stepFrames(3);  // the delay
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3f);
    // This is frame 9, at 0.8 s: the last move began at 0.5 s and has done 0.3 of its 0.5 s, which
    // is 30 of 50 points.
    stepFrames(3);
    // The move to (10, 50) starts from where the first move left the node.
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    stepFrames(1);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3f);
    EXPECT_EQ(callFrames.size(), 2u);
    stepFrames(1);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);
    EXPECT_EQ(callFrames.size(), 3u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndShortPartsHoldTheirEnd) {
    node->setPosition(0, 0);
    node->setOpacity(0);
    node->runAction(Spawn::create({FadeIn::create(0.2f), MoveBy::create(0.4f, Vec2(40, 0))}));
    // At 0.1 s the fade is half done: 255 * 0.5 = 127.5, cut down to 127. The move has covered a
    // quarter of its 40 points.
    stepFrames(2);
    EXPECT_EQ(node->getOpacity(), 127);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    stepFrames(1);
    EXPECT_EQ(node->getOpacity(), 255);
    stepFrames(1);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneEffectReusedInASequenceRestartsEachTime) {
    // The countdown builds "in" and "out" once and plays each of them several times.
    node->setPosition(60, 0);
    node->setOpacity(0);
    Spawn* in = Spawn::create({FadeIn::create(0.2f), MoveTo::create(0.2f, Vec2(50, 0))});
    Spawn* out = Spawn::create({FadeOut::create(0.2f), MoveTo::create(0.2f, Vec2(40, 0))});
    // Both moves have absolute targets and start from wherever the node is. Without this reset the
    // second "in" would run from 40 to 50 and show 45 half way, not 55.
    auto back = CallFunc::create([this] { node->setPosition(60, 0); });
    node->runAction(Sequence::create({in, out, back, in, out}));
    stepFrames(3);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 255);
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 45, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 127);
    // At 0.5 s three things have happened since the last check: "out" ended at 0.4 s, the reset
    // ran, and the second "in" got half way from 60 to 50.
    stepFrames(2);
    EXPECT_NEAR(node->getPositionX(), 55, 1e-3f) << "the second 'in' starts again from the reset position";
    EXPECT_EQ(node->getOpacity(), 127) << "and from the opacity the 'out' left";
    stepFrames(3);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceAndSpawnReverse) {
    node->setPosition(0, 0);
    node->setRotation(0);
    RefPtr<Sequence> forth(
        Sequence::create({MoveBy::create(0.2f, Vec2(10, 0)), MoveBy::create(0.2f, Vec2(0, 10))}));
    // Held by a RefPtr because it is first run only after the forward sequence has used up its
    // five frames.
    RefPtr<FiniteTimeAction> back(forth->reverse());
    ASSERT_NE(back.get(), nullptr);
    node->runAction(forth.get());
    stepFrames(5);
    node->runAction(back.get());
    stepFrames(3);
    // Reversed order: the vertical move is undone first.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3f);
    stepFrames(2);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3f);

    // The 0.2 s move is held back for the first 0.2 s when reversed. At frame 3 the rotation has
    // therefore done half of its -40 degrees while x is still 0.
    RefPtr<FiniteTimeAction> spawnBack(
        Spawn::create({RotateBy::create(0.4f, 40), MoveBy::create(0.2f, Vec2(20, 0))})->reverse());
    ASSERT_NE(spawnBack.get(), nullptr);
    EXPECT_FLOAT_EQ(spawnBack->getDuration(), 0.4f);
    node->runAction(spawnBack.get());
    stepFrames(3);
    EXPECT_NEAR(node->getRotation(), -20, 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3f) << "the shorter part waits so that both end together";
    stepFrames(2);
    EXPECT_NEAR(node->getPositionX(), -20, 1e-3f);
    EXPECT_EQ(Sequence::create({MoveTo::create(1, Vec2())})->reverse(), nullptr);
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOutAndStopsItsActions) {
    // This is a second root beside the fixture's node, so the test itself must enter it and take
    // it out again. The RefPtr on the child lets it be queried after its parent drops it.
    RefPtr<Node> parent(Node::create());
    parent->enterTree();
    RefPtr<Node> child(Node::create());
    parent->addChild(child.get());
    int callsAfterRemoval = 0;
    child->runAction(RotateBy::create(1, 90));
    // The removal falls due at 0.2 s, on the third frame. The call behind it has no length and
    // would be due on that same frame, so a count of 0 shows the sequence stopping in mid-frame.
    child->runAction(Sequence::create(
        {DelayTime::create(0.2f), RemoveSelf::create(), CallFunc::create([&] { ++callsAfterRemoval; })}));
    stepFrames(2);
    EXPECT_EQ(child->getParent(), parent.get());
    stepFrames(1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u) << "the turn beside it stops too";
    EXPECT_EQ(callsAfterRemoval, 0) << "removing the node ends the sequence it was in";
    stepFrames(5);
    EXPECT_EQ(callsAfterRemoval, 0);
    parent->exitTree();
}

TEST_F(ActionTest, CallThatStopsEverythingEndsTheSequenceSafely) {
    int laterCalls = 0;
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    // Both calls are due on the first frame, so the second is skipped only if the sequence notices
    // that it was stopped from inside its own step.
    node->runAction(Sequence::create(
        {CallFunc::create([this] { node->stopAllActions(); }), CallFunc::create([&] { ++laterCalls; })}));
    stepFrames(3);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A call may start new actions on its own node: they run from the next frame on.
    node->runAction(CallFunc::create([this] { node->runAction(MoveBy::create(0.1f, Vec2(0, 7))); }));
    // Frame 1 makes the call, frame 2 starts the new move with no time elapsed, and frame 3
    // completes its 0.1 s.
    stepFrames(3);
    EXPECT_NEAR(node->getPositionY(), 7, 1e-3f);
}

}  // namespace
}  // namespace stage
