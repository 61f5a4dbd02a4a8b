/*
 * Checks how widgets are looked up by name and by tag in a small tree that mixes widgets with one
 * plain node. The fixture builds the tree afresh for each test, and both tests run a table of
 * start node, key and expected widget over it. The tree belongs to no scene, so the autorelease
 * pool is what keeps its root alive until teardown.
 */
#include <gtest/gtest.h>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/ui/Panel.h"

namespace stage {
namespace {

template <typename T>
T* addNamed(Node* parent, const std::string& name, int tag) {
    T* node = T::create();
    node->setName(name);
    node->setTag(tag);
    parent->addChild(node);
    return node;
}

class WidgetSearchTest : public testing::Test {
protected:
    // root
    // ├─ group (1)
    // │  ├─ target (10)        met first in depth-first order
    // │  └─ plain node (2)
    // │     └─ deep (20)       behind a plain node
    // └─ target (11)
    void SetUp() override {
        root = Panel::create();
        root->setName("root");
        group = addNamed<Panel>(root, "group", 1);
        firstTarget = addNamed<Panel>(group, "target", 10);
        plain = addNamed<Node>(group, "plain", 2);
        deep = addNamed<Panel>(plain, "deep", 20);
        secondTarget = addNamed<Panel>(root, "target", 11);
    }
    // Nothing retains the root, so draining the pool releases it and, with it, the nodes below. A
    // drain in the middle of a test would leave the fixture's pointers dangling.
    void TearDown() override { AutoreleasePool::instance().drain(); }

    Panel* root = nullptr;
    Panel* group = nullptr;
    Panel* firstTarget = nullptr;
    Node* plain = nullptr;
    Panel* deep = nullptr;
    Panel* secondTarget = nullptr;
};

TEST_F(WidgetSearchTest, FindsByNameDepthFirstThroughWidgetsOnly) {
    struct Case {
        const char* what;
        Node* start;
        const char* name;
        Widget* expected;
    };
    // Two widgets share the name "target", which tells the walk orders apart: depth-first meets
    // tag 10 inside the group, while breadth-first would meet tag 11 first. "deep" is out of reach
    // from the root because the walk doesn't pass through a plain node below the start, yet a
    // plain node given as the start still has its children searched.
    const Case cases[] = {
        {"the nested one comes before a later sibling", root, "target", firstTarget},
        {"the start itself", group, "group", group},
        {"below another start", secondTarget, "target", secondTarget},
        {"not behind a plain node", root, "deep", nullptr},
        {"a plain node is no widget", root, "plain", nullptr},
        {"from a plain node its widget children", plain, "deep", deep},
        {"absent", root, "nothing", nullptr},
        {"no start", nullptr, "target", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Widget::findByName(c.start, c.name), c.expected);
    }
}

// Tags are unique in this tree, so tag 11 reaches the later sibling that a search for "target"
// from the root never returns.
TEST_F(WidgetSearchTest, FindsByTagWithTheSameWalk) {
    struct Case {
        const char* what;
        Node* start;
        int tag;
        Widget* expected;
    };
    const Case cases[] = {
        {"nested", root, 10, firstTarget},
        {"a later sibling", root, 11, secondTarget},
        {"the start itself", group, 1, group},
        {"not behind a plain node", root, 20, nullptr},
        {"a plain node is no widget", root, 2, nullptr},
        {"from a plain node", plain, 20, deep},
        {"no start", nullptr, 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Widget::findByTag(c.start, c.tag), c.expected);
    }
}

}  // namespace
}  // namespace stage
