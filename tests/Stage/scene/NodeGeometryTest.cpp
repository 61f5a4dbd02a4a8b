/*
 * Checks a Node's geometry and the rules of its tree without drawing anything or running the
 * engine. Expected values are worked out by hand and compared with a small tolerance where
 * rotation and scale bring in float rounding. Nodes come from `Node::create()` and belong to the
 * AutoreleasePool until it drains, so the tests use plain pointers. A test that drains the pool
 * midway has to hold its root in a RefPtr.
 */
#include <gtest/gtest.h>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/RefPtr.h"
#include "Stage/scene/Node.h"

namespace stage {
namespace {

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), 1e-3f);
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

// The pool is one instance shared by all tests, so it is drained after each of them; otherwise
// nodes would pile up and carry over into the next test.
class NodeGeometry : public testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_F(NodeGeometry, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Rect expected;
    };
    // A 40 x 20 box placed at (100, 200).
    const Case cases[] = {
        {"plain", {0, 0}, 1, 1, 0, false, {100, 200, 40, 20}},
        {"centred", {0.5f, 0.5f}, 1, 1, 0, false, {80, 190, 40, 20}},
        {"top-right anchor", {1, 1}, 1, 1, 0, false, {60, 180, 40, 20}},
        {"scaled about the centre", {0.5f, 0.5f}, 2, 3, 0, false, {60, 170, 80, 60}},
        {"scaled about the corner", {0, 0}, 2, 0.5f, 0, false, {100, 200, 80, 10}},
        {"negative scale flips", {0, 0}, -1, 1, 0, false, {60, 200, 40, 20}},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, false, {90, 180, 20, 40}},
        // Clockwise about the bottom-left corner: the box swings below the position.
        {"quarter turn about the corner", {0, 0}, 1, 1, 90, false, {100, 160, 20, 40}},
        {"ignoring the anchor", {0.5f, 0.5f}, 1, 1, 0, true, {100, 200, 40, 20}},
        {"ignoring the anchor, scaled", {0.5f, 0.5f}, 2, 2, 0, true, {80, 190, 80, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = Node::create();
        node->setContentSize(Size(40, 20));
        node->setPosition(100, 200);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->getBoundingBox(), c.expected);
    }
}

TEST_F(NodeGeometry, ConvertsBetweenNodeAndWorldThroughAncestors) {
    // The root gets no content size, so its anchor shifts nothing and its transform is just scale
    // by 2, then move by (100, 100).
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(20, 30);
    child->setRotation(90);
    root->addChild(child);

    // The child's centre (5, 5) sits at its position in the root: (20, 30) -> world (140, 160).
    expectNear(child->convertToWorldSpace(Vec2(5, 5)), {140, 160});
    // Its local right (10, 5) turns clockwise to point down, then doubles: (140, 150).
    expectNear(child->convertToWorldSpace(Vec2(10, 5)), {140, 150});
    // The points need not lie inside the child: (0, 0) is far outside its box, and the conversion
    // is not clipped.
    const Vec2 worldPoints[] = {{140, 160}, {0, 0}, {151.5f, 123}};
    for (const Vec2& p : worldPoints) expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p);
    // The round trip above shows only that the two conversions undo each other, so this fixes one
    // result of the inverse on its own.
    expectNear(child->convertToNodeSpace(Vec2(140, 150)), {10, 5});
}

// The flag belongs to the node that passes its value down, not to the one that receives it. A
// value from the root reaches the leaf only if both root and middle have it enabled, and the
// values multiply on the way.
TEST_F(NodeGeometry, DisplayedOpacityAndColourCascadeOnlyWhereEnabled) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setOpacity(128);
    middle->setOpacity(128);
    leaf->setOpacity(255);
    root->setColor(Color3B(255, 0, 128));

    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "no ancestor cascades";
    middle->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128) << "the root does not pass its own opacity on";
    root->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 = 64.25, kept as 64. The leaf's own 255 leaves that unchanged.
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    root->setOpacity(0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);

    EXPECT_EQ(leaf->getDisplayedColor(), Color3B::white());
    root->setCascadeColorEnabled(true);
    middle->setCascadeColorEnabled(true);
    middle->setColor(Color3B(128, 255, 255));
    // Channel by channel, root times middle over 255: red 255 * 128 / 255 = 128, green 0, blue 128
    // * 255 / 255 = 128. The leaf is still white and changes nothing.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 0, 128));
}

TEST_F(NodeGeometry, ChildrenFoundByNameAndTagAndOrderedByZThenArrival) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    // The third argument is a name when it is a string and a tag when it is a number. `d` gets
    // neither, and its z is 0.
    root->addChild(a, 1, "a");
    root->addChild(b, -1, 7);
    root->addChild(c, 1, "c");
    root->addChild(d);
    // z is -1, 0, 1, 1; `a` comes before `c` at the same z because it was added first.
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, d, a, c}));
    EXPECT_EQ(root->getChildByName("c"), c);
    EXPECT_EQ(root->getChildByTag(7), b);
    EXPECT_EQ(root->getChildByName("none"), nullptr);
    EXPECT_EQ(root->getChildByTag(99), nullptr);

    // Changing z puts the node after the siblings that already have that z.
    a->setLocalZOrder(0);
    // The list reads the same, but `a` now has z 0 and stands behind `d`, which had that z
    // already.
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, d, a, c}));
    d->setLocalZOrder(1);
    // `d` joins `c` at z 1 and goes behind it, although it was added later than `c` only by chance
    // of this test's order.
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, a, c, d}));
}

TEST_F(NodeGeometry, RemovedChildLivesUntilThePoolDrains) {
    Node* root = Node::create();
    // The drain on the next line drops the pool's hold on the root, so without this reference the
    // root would be freed there.
    RefPtr<Node> keepRoot(root);
    AutoreleasePool::instance().drain();
    Node* child = Node::create();
    root->addChild(child);
    // Takes away the pool's reference to the child and leaves the parent's as the only one, which
    // makes the count of 1 below meaningful.
    AutoreleasePool::instance().drain();
    ASSERT_EQ(child->getReferenceCount(), 1u);

    // The parent's reference passes to the pool and is not released at once, so the count stays 1
    // and the plain pointer can still be used until TearDown drains the pool.
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_TRUE(AutoreleasePool::instance().contains(child)) << "the parent's reference is deferred";
    EXPECT_EQ(child->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace stage
