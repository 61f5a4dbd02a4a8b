/*
 * Checks the order in which nodes enter and leave the stage, update and are freed. RecordingNode
 * writes a line for each of these into the shared `log`, and the tests compare it after swapping
 * scenes, changing the tree or stepping frames. They clear the log where only later lines matter.
 * Each stepped frame also drains the pool at its end, so a node without an owner does not outlive
 * it.
 */
#include "SceneTestFixture.h"
#include "Stage/actions/MoveBy.h"

namespace stage {
namespace {

using Lines = std::vector<std::string>;

TEST_F(SceneTest, EnterIsParentFirstAndExitIsChildrenFirst) {
    auto* scene = Scene::create();
    auto* a = RecordingNode::create(&log, "A");
    a->addChild(RecordingNode::create(&log, "A1"));
    a->addChild(RecordingNode::create(&log, "A2"));
    auto* b = RecordingNode::create(&log, "B");
    scene->addChild(a);
    scene->addChild(b);
    Engine::instance().runWithScene(scene);
    // RecordingNode logs after `Node::onEnter()` and before `Node::onExit()`, so the orders in
    // this test also show that Node's own hooks do not enter or exit the children themselves.
    EXPECT_EQ(log, (Lines{"enter A", "enter A1", "enter A2", "enter B"}));
    EXPECT_TRUE(a->isRunning());

    log.clear();
    Engine::instance().runWithScene(Scene::create());
    EXPECT_EQ(log, (Lines{"exit A1", "exit A2", "exit A", "exit B"}));
    EXPECT_FALSE(b->isRunning());
    log.clear();
    AutoreleasePool::instance().drain();
    // The four lines are A, A1, A2 and B; the scene itself is a plain Scene and logs nothing.
    EXPECT_EQ(log.size(), 4u) << "the old scene and its nodes are freed with the pool";
}

TEST_F(SceneTest, AddingToAndRemovingFromTheStageRunsTheHooks) {
    auto* scene = Scene::create();
    Engine::instance().runWithScene(scene);
    // Off stage nothing else owns the node, and the frames stepped below drain the pool, so it
    // needs this reference to survive them.
    RefPtr<RecordingNode> parent(RecordingNode::create(&log, "P"));
    parent->addChild(RecordingNode::create(&log, "C"));
    parent->setPosition(0, 0);
    parent->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    stepFrames(2);
    EXPECT_EQ(parent->getPositionX(), 0) << "off stage: the action waits";
    EXPECT_TRUE(log.empty());

    scene->addChild(parent.get());
    EXPECT_EQ(log, (Lines{"enter P", "enter C"}));
    // 0.1 s is 6 frames at 60 a second; 8 leave room for the action to finish.
    stepFrames(8);
    EXPECT_NEAR(parent->getPositionX(), 10, 1e-3f) << "on stage: the action ran";

    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (Lines{"exit C", "exit P"}));
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0u);
}

TEST_F(SceneTest, ChildRemovedDuringItsParentsUpdateIsNotVisitedAndFreedOnlyAtTheFrameEnd) {
    auto* scene = Scene::create();
    auto* parent = RecordingNode::create(&log, "P");
    auto* child = RecordingNode::create(&log, "C");
    scene->addChild(parent);
    parent->addChild(child);
    Engine::instance().runWithScene(scene);
    // The parent is scheduled ahead of the child, so the child's update is still to come in this
    // frame when the parent removes it.
    parent->scheduleUpdate();
    child->scheduleUpdate();
    parent->onUpdate = [&] {
        child->removeFromParent();
        // Still valid for the rest of the frame, although only the parent owned it.
        log.push_back("child still named " + child->getName());
        // Marks in the log where the queue runs, so that the free can be placed after it.
        Engine::instance().mainThreadQueue().post([&] { log.push_back("queue"); });
    };
    log.clear();
    stepFrames(1);
    EXPECT_EQ(log, (Lines{"update P", "exit C", "child still named C", "queue", "free C"}))
        << "the removed child's update does not run, and it is freed after the queue, at the pool";
    // The callback uses the child, which is freed by now, so it must not run again.
    parent->onUpdate = nullptr;
    EXPECT_EQ(drawOrder(), (Lines{"draw P"}));
}

TEST_F(SceneTest, UpdatesRunOnlyWhileOnStage) {
    auto* scene = Scene::create();
    Engine::instance().runWithScene(scene);
    RefPtr<RecordingNode> node(RecordingNode::create(&log, "N"));
    node->scheduleUpdate();
    stepFrames(2);
    EXPECT_TRUE(linesStartingWith("update").empty());
    scene->addChild(node.get());
    stepFrames(2);
    // The log is not cleared in this test, so the counts are running totals: 2, still 2, then 3,
    // still 3.
    EXPECT_EQ(linesStartingWith("update").size(), 2u);
    node->removeFromParent(false);
    stepFrames(2);
    EXPECT_EQ(linesStartingWith("update").size(), 2u) << "paused while off stage";
    scene->addChild(node.get());
    stepFrames(1);
    EXPECT_EQ(linesStartingWith("update").size(), 3u) << "kept without cleanup, resumed on entering";
    node->removeFromParent(true);
    scene->addChild(node.get());
    stepFrames(1);
    EXPECT_EQ(linesStartingWith("update").size(), 3u) << "a cleanup unschedules it";
}

TEST_F(SceneTest, StoppedFrameLoopAdvancesNothing) {
    auto* scene = Scene::create();
    auto* node = RecordingNode::create(&log, "N");
    scene->addChild(node);
    Engine::instance().runWithScene(scene);
    node->scheduleUpdate();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    stepFrames(2);
    Engine::instance().stopAnimation();
    stepFrames(10);
    // The engine is one instance shared by all tests, so the loop is started again for those that
    // follow.
    Engine::instance().startAnimation();
    EXPECT_EQ(linesStartingWith("update").size(), 2u);
    // The action moves 60 points a second, 1 point a frame. Two frames give 1 and not 2, because
    // an action's first frame counts as time zero.
    EXPECT_NEAR(node->getPositionX(), 1, 1e-3f);
}

}  // namespace
}  // namespace stage
