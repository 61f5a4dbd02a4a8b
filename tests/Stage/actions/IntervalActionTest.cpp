/*
 * Steps a node through timed actions frame by frame and checks its position, scale, rotation and
 * opacity at known moments. The tests share one pattern: set the node's state, hand an action to
 * runAction, call stepFrames, then read the node back. The expected values rest on frames of 0.1 s
 * and on a first frame that only starts the action at progress 0, so an action of 1 s ends on
 * frame 11. Later tests cover reversal, a custom action, nodes off the stage, competing actions
 * and early stops.
 */
#include <functional>

#include "ActionTestFixture.h"
#include "Stage/actions/DelayTime.h"
#include "Stage/actions/FadeIn.h"
#include "Stage/actions/FadeOut.h"
#include "Stage/actions/FadeTo.h"
#include "Stage/actions/MoveBy.h"
#include "Stage/actions/MoveTo.h"
#include "Stage/actions/RotateBy.h"
#include "Stage/actions/RotateTo.h"
#include "Stage/actions/ScaleBy.h"
#include "Stage/actions/ScaleTo.h"

namespace stage {
namespace {

// One row of the table below: prepare sets the property before the action runs, make builds the
// action, and read samples one float from the node. make is a function, so a row's action is
// created when its turn comes and not while the table is built.
struct ValueCase {
    const char* what;
    std::function<void(Node&)> prepare;
    std::function<Action*()> make;
    std::function<float(const Node&)> read;
    // Expected readings after 1, 6 and 11 frames, that is at progress 0, 0.5 and 1 of a 1 s
    // action.
    float atStart, atHalf, atEnd;
};

float positionX(const Node& n) {
    return n.getPositionX();
}
float positionY(const Node& n) {
    return n.getPositionY();
}
float scaleX(const Node& n) {
    return n.getScaleX();
}
float scaleY(const Node& n) {
    return n.getScaleY();
}
float rotation(const Node& n) {
    return n.getRotation();
}
float opacity(const Node& n) {
    return n.getOpacity();
}

// Rotating to an angle takes the shorter arc. From 350 to 10 the turn is +20, so half-way reads
// 360, yet the end reads the requested 10 and not 370. Scaling by a factor multiplies the start
// value: 2 by 3 passes 4 and ends at 6.
TEST_F(ActionTest, IntervalActionsInterpolateFromTheStateAtStart) {
    const ValueCase cases[] = {
        {"move to", [](Node& n) { n.setPosition(10, 20); }, [] { return MoveTo::create(1, Vec2(30, 60)); },
         positionX, 10, 20, 30},
        {"move to, y", [](Node& n) { n.setPosition(10, 20); }, [] { return MoveTo::create(1, Vec2(30, 60)); },
         positionY, 20, 40, 60},
        {"move by", [](Node& n) { n.setPosition(10, 20); }, [] { return MoveBy::create(1, Vec2(-10, 5)); },
         positionX, 10, 5, 0},
        {"scale to", [](Node& n) { n.setScale(0); }, [] { return ScaleTo::create(1, 1); }, scaleX, 0, 0.5f,
         1},
        {"scale to, per axis", [](Node& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 2, 3); },
         scaleY, 1, 2, 3},
        {"scale by", [](Node& n) { n.setScale(2); }, [] { return ScaleBy::create(1, 3); }, scaleX, 2, 4, 6},
        {"rotate by", [](Node& n) { n.setRotation(30); }, [] { return RotateBy::create(1, 90); }, rotation,
         30, 75, 120},
        {"rotate to", [](Node& n) { n.setRotation(0); }, [] { return RotateTo::create(1, 90); }, rotation, 0,
         45, 90},
        {"rotate to the short way round", [](Node& n) { n.setRotation(350); },
         [] { return RotateTo::create(1, 10); }, rotation, 350, 360, 10},
        {"rotate to backwards", [](Node& n) { n.setRotation(10); }, [] { return RotateTo::create(1, -80); },
         rotation, 10, -35, -80},
        {"fade to", [](Node& n) { n.setOpacity(200); }, [] { return FadeTo::create(1, 100); }, opacity, 200,
         150, 100},
        // The integer part of 127.5.
        {"fade in", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(1); }, opacity, 0, 127, 255},
        {"fade out", [](Node& n) { n.setOpacity(255); }, [] { return FadeOut::create(1); }, opacity, 255, 127,
         0},
        {"fade in from half", [](Node& n) { n.setOpacity(100); }, [] { return FadeIn::create(1); }, opacity,
         100, 177, 255},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one node, so each must set the property it reads; other properties keep
        // what earlier rows left.
        c.prepare(*node);
        node->runAction(c.make());
        stepFrames(1);  // the start frame applies progress 0
        EXPECT_NEAR(c.read(*node), c.atStart, 1e-3f);
        stepFrames(5);
        EXPECT_NEAR(c.read(*node), c.atHalf, 1e-3f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        stepFrames(5);
        EXPECT_NEAR(c.read(*node), c.atEnd, 1e-3f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "finished actions leave the node";
    }
}

TEST_F(ActionTest, ZeroDurationActionAppliesItsEndAtOnce) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0, Vec2(5, 5)));
    stepFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ReversesUndoTheRelativeActions) {
    node->setPosition(10, 10);
    node->setScale(2);
    node->setRotation(15);
    node->setOpacity(255);
    // Held by RefPtr because the actions leave the node when they finish, and reverse() is called
    // on them after that.
    const RefPtr<FiniteTimeAction> actions[] = {MoveBy::create(0.5f, Vec2(20, -4)), ScaleBy::create(0.5f, 4),
                                                RotateBy::create(0.5f, 45), FadeOut::create(0.5f)};
    for (const auto& a : actions) node->runAction(a.get());
    // One start frame and five of 0.1 s complete the 0.5 s actions, leaving position (30, 6),
    // scale 8 and rotation 60.
    stepFrames(6);
    EXPECT_EQ(node->getOpacity(), 0);
    for (const auto& a : actions) {
        FiniteTimeAction* back = a->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->getDuration(), 0.5f);
        node->runAction(back);
    }
    stepFrames(6);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3f);
    EXPECT_NEAR(node->getScale(), 2, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 15, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 255) << "a fade-out reverses into a fade-in";
    // An action without a reverse gives null, so the result must be checked before it is run.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr) << "a scale by 0 cannot be undone";
}

// A custom timed action, the way the game derives its counters and tree fades.
class RecordingAction : public ActionInterval {
public:
    static RecordingAction* create(float duration) { return createObject<RecordingAction>(duration); }
    // The base call keeps the ordinary start; the counter then shows that it happens once per run,
    // not once per frame.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void update(float t) override { progress.push_back(t); }
    std::vector<float> progress;
    int starts = 0;
};

TEST_F(ActionTest, CustomIntervalActionSeesProgressFromZeroToExactlyOne) {
    RecordingAction* action = RecordingAction::create(0.3f);
    RefPtr<RecordingAction> keep(action);
    node->runAction(action);
    // Four frames finish 0.3 s; the other six show that a finished action gets no further updates.
    stepFrames(10);
    ASSERT_EQ(action->progress.size(), 4u) << "0, 1/3, 2/3 and 1";
    EXPECT_FLOAT_EQ(action->progress.front(), 0.0f);
    EXPECT_NEAR(action->progress[1], 1.0f / 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(action->progress.back(), 1.0f);
    EXPECT_EQ(action->starts, 1);
    EXPECT_EQ(action->getTarget(), nullptr) << "a finished action forgets its target";
}

TEST_F(ActionTest, ActionsWaitOffStageAndStartWhenTheNodeEnters) {
    RefPtr<Node> offStage(Node::create());
    offStage->setPosition(0, 0);
    offStage->runAction(MoveBy::create(0.4f, Vec2(40, 0)));
    stepFrames(3);
    EXPECT_EQ(offStage->getPositionX(), 0) << "not on stage: not started";
    // Moved before entering: the move starts from where the node stands when it enters.
    offStage->setPosition(100, 0);
    offStage->enterTree();
    // A start frame, then 0.1 s and 0.2 s of 0.4 s: half of the 40 is added to 100.
    stepFrames(3);
    EXPECT_NEAR(offStage->getPositionX(), 120, 1e-3f);
    offStage->exitTree();
    stepFrames(5);
    EXPECT_NEAR(offStage->getPositionX(), 120, 1e-3f) << "paused while off stage";
    offStage->enterTree();
    // Two frames are enough because entering again resumes at 0.2 s, with no second start frame
    // and no new start position.
    stepFrames(2);
    EXPECT_NEAR(offStage->getPositionX(), 140, 1e-3f);
    EXPECT_EQ(offStage->getNumberOfRunningActions(), 0u);
    offStage->exitTree();
}

TEST_F(ActionTest, ActionRunOnStageStartsFromTheStateAtTheCall) {
    // A popup shown twice in quick succession: the second zoom starts again from 0.
    node->setScale(0);
    node->runAction(ScaleTo::create(1, 1));
    stepFrames(6);
    node->setScale(0);
    // The first zoom is still running at 0.5 and is not replaced. Both write the scale, and the
    // later one's value is what remains after the frame.
    node->runAction(ScaleTo::create(1, 1));
    stepFrames(1);
    EXPECT_FLOAT_EQ(node->getScale(), 0.0f)
        << "the later action wins and starts from 0, not from the first zoom's value";
    stepFrames(5);
    EXPECT_NEAR(node->getScale(), 0.5f, 1e-3f);
}

TEST_F(ActionTest, StopsByTargetByActionAndByTag) {
    node->setPosition(0, 0);
    // The reference keeps the move alive after it is stopped, so that its count can be read at the
    // end.
    const RefPtr<Action> move = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    Action* turn = node->runAction(RotateBy::create(1, 90));
    Action* wait = node->runAction(DelayTime::create(1));
    turn->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), turn);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    stepFrames(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);

    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAction(wait);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The third frame takes the move to 0.2 of its 10, while the turn keeps the 9 degrees from its
    // single 0.1 step.
    stepFrames(1);
    EXPECT_NEAR(node->getRotation(), 9, 1e-3f) << "the stopped turn stays where it stopped";
    EXPECT_NEAR(node->getPositionX(), 2, 1e-3f);

    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(move->getReferenceCount(), 1u) << "the manager let go; only the test holds it";
    stepFrames(3);
    EXPECT_NEAR(node->getPositionX(), 2, 1e-3f);
}

}  // namespace
}  // namespace stage
