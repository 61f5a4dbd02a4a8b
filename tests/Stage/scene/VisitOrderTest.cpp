/*
 * Builds small scenes from nodes that record their draws in the fixture's log, then compares the
 * recorded lines with the order expected. The other tests check that hiding a node silences its
 * subtree, that a draw is handed the node's own node-to-world transform, and that a new scene
 * covers the visible area. Nodes are created and attached first, then the scene is run, and only
 * then are the order or the transform read.
 */
#include "SceneTestFixture.h"

namespace stage {
namespace {

using Lines = std::vector<std::string>;

TEST_F(SceneTest, VisitDrawsByZThenArrivalWithNegativeZBeforeTheParent) {
    auto* scene = Scene::create();
    auto* root = RecordingNode::create(&log, "root");
    scene->addChild(root);
    struct Child {
        const char* name;
        int z;
    };
    // The list is out of z order and holds two pairs of equal z, so neither the order of adding
    // nor z alone gives the expected lines.
    const Child children[] = {{"z0 first", 0},  {"z3", 3},   {"z-1 first", -1},
                              {"z0 second", 0}, {"z-2", -2}, {"z-1 second", -1}};
    for (const Child& c : children) root->addChild(RecordingNode::create(&log, c.name), c.z);
    Engine::instance().runWithScene(scene);

    EXPECT_EQ(drawOrder(), (Lines{"draw z-2", "draw z-1 first", "draw z-1 second", "draw root",
                                  "draw z0 first", "draw z0 second", "draw z3"}));
    root->getChildByName("z0 first")->setLocalZOrder(3);
    EXPECT_EQ(drawOrder(), (Lines{"draw z-2", "draw z-1 first", "draw z-1 second", "draw root",
                                  "draw z0 second", "draw z3", "draw z0 first"}))
        << "a node moved to z 3 comes after the nodes already there";
}

TEST_F(SceneTest, HiddenNodesAndTheirSubtreesAreNotDrawn) {
    auto* scene = Scene::create();
    auto* shown = RecordingNode::create(&log, "shown");
    auto* hidden = RecordingNode::create(&log, "hidden");
    hidden->addChild(RecordingNode::create(&log, "under hidden"));
    hidden->setVisible(false);
    scene->addChild(hidden);
    scene->addChild(shown);
    Engine::instance().runWithScene(scene);
    EXPECT_EQ(drawOrder(), (Lines{"draw shown"}));
    hidden->setVisible(true);
    EXPECT_EQ(drawOrder(), (Lines{"draw hidden", "draw under hidden", "draw shown"}));
}

TEST_F(SceneTest, DrawReceivesTheNodeToWorldTransform) {
    auto* scene = Scene::create();
    auto* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto* child = RecordingNode::create(&log, "child");
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 20);
    parent->addChild(child);
    scene->addChild(parent);
    Engine::instance().runWithScene(scene);
    // The returned lines are dropped: the call is here for the draw it causes, which fills
    // lastNodeToWorld.
    drawOrder();
    // The child's corner is its position less half its size, (10 - 5, 20 - 5) = (5, 15). The
    // parent doubles that and adds its own position: 100 + 2 * 5 = 110 and 50 + 2 * 15 = 80.
    const Vec2 corner = child->lastNodeToWorld.apply(Vec2(0, 0));
    EXPECT_NEAR(corner.x, 110, 1e-3f);
    EXPECT_NEAR(corner.y, 80, 1e-3f);
    EXPECT_EQ(child->lastNodeToWorld, child->getNodeToWorldTransform());
}

TEST_F(SceneTest, ScenesAndLayersCoverTheVisibleArea) {
    auto* scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), Engine::instance().view().getVisibleSize());
    EXPECT_EQ(scene->getBoundingBox(), Engine::instance().view().getVisibleRect());
    scene->setScale(0.5f);
    // Scaled about its centre.
    EXPECT_EQ(scene->getBoundingBox().getMidX(), Engine::instance().view().getVisibleRect().getMidX());
}

}  // namespace
}  // namespace stage
