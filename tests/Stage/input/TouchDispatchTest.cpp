/*
 * Checks who hears a touch or a key, and in what order, when listeners are tied to nodes of a
 * running scene. A touch begins by asking listeners from the front-most node backwards; those that
 * claim it get its later moves and its end or cancel, matched by finger id. Keys go to all
 * listeners on stage without claiming. The boxes write what they hear to a shared log, and the
 * tests compare that log with the expected lines. The engine and its dispatcher are process-wide,
 * so the fixture starts and ends a scene around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/input/EventDispatcher.h"
#include "Stage/input/EventListenerKeyboard.h"
#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/scene/Scene.h"

namespace stage {
namespace {

using Lines = std::vector<std::string>;

/// A running scene and boxes on it whose listeners claim touches inside themselves and log
/// "<phase> <name>" lines.
class InputTest : public testing::Test {
protected:
    void SetUp() override {
        platform = std::make_unique<NullPlatform>();
        scene = Scene::create();
        Engine::instance().runWithScene(scene);
    }
    void TearDown() override {
        // The scene ends and the pool is drained while the platform is still there, so nodes are
        // not left to be freed after it or during the next test.
        Engine::instance().endScene();
        AutoreleasePool::instance().drain();
        platform.reset();
    }

    /// A 100 x 100 box with its bottom-left corner at `origin`, under `parent` (the scene if null).
    Node* box(const std::string& name, const Vec2& origin, Node* parent = nullptr, int z = 0,
              bool swallow = true) {
        // Nodes come from create() without an owner; adding this one to its parent is what keeps
        // it alive beyond the next drain of the pool.
        Node* node = Node::create();
        node->setName(name);
        node->setContentSize(Size(100, 100));
        node->setPosition(origin);
        (parent ? parent : scene)->addChild(node, z);
        listen(node, swallow);
        return node;
    }
    EventListenerTouchOneByOne* listen(Node* node, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        // Copied into the callbacks, so the log lines do not depend on the node after this.
        const std::string name = node->getName();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, node, name](const Touch& touch) {
            // The touch is brought into the node's own space, so the same test against a rectangle
            // at the origin works wherever the box or its parent stands.
            const Vec2 local = node->convertToNodeSpace(touch.getLocation());
            const bool inside = Rect(Vec2(), node->getContentSize()).containsPoint(local);
            log.push_back(std::string(inside ? "claim " : "refuse ") + name);
            // The return value is the claim: true makes this listener the owner of the finger
            // until it ends or is cancelled.
            return inside;
        };
        listener->onTouchMoved = [this, name](const Touch&) { log.push_back("move " + name); };
        listener->onTouchEnded = [this, name](const Touch&) { log.push_back("end " + name); };
        listener->onTouchCancelled = [this, name](const Touch&) { log.push_back("cancel " + name); };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    static EventDispatcher& dispatcher() { return Engine::instance().eventDispatcher(); }
    // One full press with a slight move, so a claimant logs three lines and a listener that
    // refuses logs one.
    static void tap(int id, const Vec2& at) {
        dispatcher().dispatchTouchBegan(id, at);
        dispatcher().dispatchTouchMoved(id, at + Vec2(1, 1));
        dispatcher().dispatchTouchEnded(id, at + Vec2(1, 1));
    }

    std::unique_ptr<NullPlatform> platform;
    Scene* scene = nullptr;
    Lines log;
};

TEST_F(InputTest, FrontMostNodeClaimsFirstAndSwallows) {
    box("back", Vec2(0, 0));
    box("front", Vec2(50, 50));
    // The boxes cover 0 to 100 and 50 to 150 on both axes, so this point lies in both, the next
    // one only in the back box and the last one in neither.
    tap(0, Vec2(75, 75));
    EXPECT_EQ(log, (Lines{"claim front", "move front", "end front"})) << "drawn last, asked first; swallowed";

    log.clear();
    tap(0, Vec2(25, 25));
    EXPECT_EQ(log, (Lines{"refuse front", "claim back", "move back", "end back"}))
        << "a refusal passes it on";

    log.clear();
    tap(0, Vec2(500, 500));
    // With no claimant, the move and the end of this tap reach nobody.
    EXPECT_EQ(log, (Lines{"refuse front", "refuse back"}));
}

TEST_F(InputTest, PriorityFollowsDrawingOrderNotRegistrationOrder) {
    struct Case {
        const char* what;
        int zFirst, zSecond;
        const char* expectedClaimant;
    };
    const Case cases[] = {
        {"equal z: the later arrival is in front", 0, 0, "second"},
        {"higher z is in front", 5, 0, "first"},
        {"negative z is behind", -1, -2, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the boxes of the case before, so their listeners cannot answer in this one.
        scene->removeAllChildren();
        box("first", Vec2(0, 0), nullptr, c.zFirst);
        box("second", Vec2(0, 0), nullptr, c.zSecond);
        log.clear();
        dispatcher().dispatchTouchBegan(1, Vec2(10, 10));
        // Ends the touch so that finger 1 is free again when the next case begins.
        dispatcher().dispatchTouchEnded(1, Vec2(10, 10));
        // The first line is enough, because the box in front covers the point and is therefore the
        // first to claim.
        EXPECT_EQ(log.front(), std::string("claim ") + c.expectedClaimant);
    }

    // A child drawn below z 0 is behind its parent; one at z >= 0 is in front.
    scene->removeAllChildren();
    Node* parent = box("parent", Vec2(0, 0));
    box("child behind", Vec2(0, 0), parent, -1);
    box("child in front", Vec2(0, 0), parent, 0);
    log.clear();
    tap(2, Vec2(10, 10));
    EXPECT_EQ(log.front(), "claim child in front");
    // With the front child gone the parent answers before the child at z -1, which proves the
    // other half of the rule.
    parent->getChildByName("child in front")->removeFromParent();
    log.clear();
    tap(2, Vec2(10, 10));
    EXPECT_EQ(log.front(), "claim parent");
}

TEST_F(InputTest, NonSwallowingClaimLetsListenersBehindClaimToo) {
    box("back", Vec2(0, 0));
    box("front", Vec2(0, 0), nullptr, 0, /*swallow=*/false);
    tap(0, Vec2(10, 10));
    // Both boxes own the finger now, and each later phase visits them in the order in which they
    // claimed.
    EXPECT_EQ(log, (Lines{"claim front", "claim back", "move front", "move back", "end front", "end back"}));
}

TEST_F(InputTest, MovesAndEndsGoOnlyToTheClaimantOfThatFinger) {
    box("left", Vec2(0, 0));
    box("right", Vec2(200, 0));
    dispatcher().dispatchTouchBegan(1, Vec2(10, 10));
    dispatcher().dispatchTouchBegan(2, Vec2(210, 10));
    // Drops the lines from the two touch beginnings, so the log holds just what follows.
    log.clear();
    // Finger 1 slides over the right box: it still belongs to the left one.
    dispatcher().dispatchTouchMoved(1, Vec2(250, 10));
    dispatcher().dispatchTouchEnded(2, Vec2(210, 10));
    dispatcher().dispatchTouchCancelled(1, Vec2(250, 10));
    // Finger 1 was cancelled a line earlier and finger 7 has not begun, so neither of these two
    // calls may log anything.
    dispatcher().dispatchTouchMoved(1, Vec2(10, 10));
    dispatcher().dispatchTouchEnded(7, Vec2(10, 10));
    EXPECT_EQ(log, (Lines{"move left", "end right", "cancel left"}))
        << "ended fingers and unknown ids are dropped";
}

TEST_F(InputTest, TouchLocationIsKeptPerFinger) {
    Node* node = box("pad", Vec2(0, 0));
    std::vector<Vec2> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](const Touch&) { return true; };
    listener->onTouchMoved = [&](const Touch& t) {
        seen.push_back(t.getPreviousLocation());
        seen.push_back(t.getLocation());
        seen.push_back(t.getStartLocation());
        seen.push_back(t.getDelta());
    };
    // The listener is tied to the scene and the box then removed, because the box's own listener
    // would otherwise claim the finger and swallow it.
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node->getParent());
    node->removeFromParent();
    dispatcher().dispatchTouchBegan(3, Vec2(10, 20));
    dispatcher().dispatchTouchMoved(3, Vec2(15, 30));
    dispatcher().dispatchTouchMoved(3, Vec2(40, 31));
    // Each move adds four entries: previous, current, start and delta. In the second, the previous
    // point is (15, 30) and the delta (25, 1), while the start stays at (10, 20).
    EXPECT_EQ(seen, (std::vector<Vec2>{
                        {10, 20}, {15, 30}, {10, 20}, {5, 10}, {15, 30}, {40, 31}, {10, 20}, {25, 1}}));
}

TEST_F(InputTest, HiddenOffStageAndDisabledListenersHearNothing) {
    Node* hiddenSelf = box("hidden self", Vec2(0, 0));
    hiddenSelf->setVisible(false);
    Node* shownParentHidden = Node::create();
    scene->addChild(shownParentHidden);
    box("under a hidden parent", Vec2(0, 0), shownParentHidden);
    shownParentHidden->setVisible(false);
    // This node has no parent to hold it, so the reference keeps it alive while its listener is
    // registered.
    RefPtr<Node> offStage(Node::create());
    offStage->setName("off stage");
    offStage->setContentSize(Size(100, 100));
    listen(offStage.get(), true);
    Node* disabled = box("disabled", Vec2(0, 0));
    // The helper has already given this box an active listener; it has to go so that the disabled
    // one is the only one left.
    dispatcher().removeEventListenersForTarget(disabled);
    listen(disabled, true)->setEnabled(false);

    tap(0, Vec2(10, 10));
    EXPECT_TRUE(log.empty());

    // Showing the parent again is enough: its child's listener stayed registered and was merely
    // passed over.
    shownParentHidden->setVisible(true);
    tap(0, Vec2(10, 10));
    EXPECT_EQ(log.front(), "claim under a hidden parent");
}

TEST_F(InputTest, ClaimantTakenOffStageMidTouchHearsNoMore) {
    Node* node = box("button", Vec2(0, 0));
    dispatcher().dispatchTouchBegan(0, Vec2(10, 10));
    // Hidden, the claimant misses the move. It is shown again before being removed, so that the
    // missed end is due to the removal alone.
    node->setVisible(false);
    dispatcher().dispatchTouchMoved(0, Vec2(12, 10));
    node->setVisible(true);
    node->removeFromParent();
    dispatcher().dispatchTouchEnded(0, Vec2(12, 10));
    EXPECT_EQ(log, (Lines{"claim button"}));
}

TEST_F(InputTest, CallbacksMayRemoveNodesAndListenersDuringDispatch) {
    Node* back = box("back", Vec2(0, 0));
    // Neither a swallowed touch nor a refusal could explain silence here: without the removal,
    // both boxes would claim this point.
    Node* front = box("front", Vec2(0, 0), nullptr, 0, /*swallow=*/false);
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](const Touch&) {
        log.push_back("remover");
        back->removeFromParent();
        front->removeFromParent();
        return false;
    };
    Node* top = Node::create();
    // A z of 10 puts this node in front of both boxes, so its callback runs before theirs and
    // removes them while the dispatch is under way.
    scene->addChild(top, 10);
    dispatcher().addEventListenerWithSceneGraphPriority(remover, top);
    tap(0, Vec2(10, 10));
    EXPECT_EQ(log, (Lines{"remover"})) << "listeners whose nodes left during the dispatch are skipped";

    AutoreleasePool::instance().drain();
    // Its node is still on the scene, so draining the pool leaves the listener registered.
    EXPECT_TRUE(dispatcher().hasEventListener(remover));
    top->removeFromParent();
    // Removing the node drops the scene's hold on it, and the drain releases what the pool still
    // keeps, so the node is freed here.
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(dispatcher().hasEventListener(remover)) << "a freed node takes its listeners along";
}

TEST_F(InputTest, BackKeyAndEscapeShareOneCodeAndReachEveryListenerOnStage) {
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    EXPECT_EQ(KeyCode::Escape, KeyCode::Back);
    std::vector<std::pair<std::string, KeyCode>> heard;
    auto keyListener = [&](Node* node, const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        // The name is copied because the parameter is gone once the helper returns; the list is
        // shared by reference and outlives the dispatches.
        listener->onKeyReleased = [&heard, name](KeyCode code) { heard.emplace_back(name, code); };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    };
    Node* screen = Node::create();
    Node* popup = Node::create();
    Node* hidden = Node::create();
    // Added last, this node would be asked first if it were visible, so its absence from the list
    // is a real check.
    hidden->setVisible(false);
    scene->addChild(screen);
    scene->addChild(popup);
    scene->addChild(hidden);
    keyListener(screen, "screen");
    keyListener(popup, "popup");
    keyListener(hidden, "hidden");

    dispatcher().dispatchKeyReleased(KeyCode::Escape);
    dispatcher().dispatchKeyReleased(KeyCode::Space);
    // Escape was sent but Back is expected, since the two names share one value.
    const std::vector<std::pair<std::string, KeyCode>> expected = {{"popup", KeyCode::Back},
                                                                   {"screen", KeyCode::Back},
                                                                   {"popup", KeyCode::Space},
                                                                   {"screen", KeyCode::Space}};
    EXPECT_EQ(heard, expected) << "front-most first, nobody claims a key, hidden nodes hear nothing";
}

TEST_F(InputTest, NothingIsTouchedWhileScenesChange) {
    box("old", Vec2(0, 0));
    Scene* next = Scene::create();
    Node* fresh = Node::create();
    fresh->setName("new");
    fresh->setContentSize(Size(100, 100));
    next->addChild(fresh);
    listen(fresh, true);
    // The change is not done at once; it takes the engine's next frames to complete.
    Engine::instance().replaceScene(next);
    // A tap comes before each step, so 19 taps fall within the change, the first before any frame
    // has run. After the 19th step the new scene must answer.
    for (int frame = 0; frame < 19; ++frame) {
        // The point lies inside both the old and the new box, so a listener of either scene that
        // was still or already active would log something.
        tap(0, Vec2(10, 10));
        Engine::instance().stepFrame();
    }
    EXPECT_TRUE(log.empty());
    tap(0, Vec2(10, 10));
    EXPECT_EQ(log.front(), "claim new");
}

}  // namespace
}  // namespace stage
