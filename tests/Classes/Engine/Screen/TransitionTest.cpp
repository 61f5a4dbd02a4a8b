/*
 * Checks the timed fades and scalings that bring screens and backdrops in and out: the tree fade
 * actions, the show and hide of a BaseLayer, and the ModalLayer. RecordingLayer stands in for a
 * screen, so a test can count its hooks on both sides of the moment a transition ends. The first
 * frame after a start counts as time zero, so n stepped frames mean (n - 1) / 60 s of progress.
 * Nodes that a transition removes are held in a RefPtr, to be read afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Screen/ModalLayer.h"
#include "Engine/Screen/TreeFadeIn.h"
#include "Engine/Screen/TreeFadeOut.h"
#include "Stage/base/RefPtr.h"
#include "tests/Classes/Engine/Screen/RecordingLayer.h"
#include "tests/Classes/Engine/ScreenFixture.h"

namespace {

// The macro must expand to a string literal, since the path is joined to it by placing the two
// side by side.
const std::string kLayout = VANTOR_TEST_DIR "/Classes/Engine/Screen/fixtures/screen.csb";

using TransitionTest = ScreenFixture;

/// Counts a hook in the screen's record.
int count(const RecordingLayer& screen, const std::string& hook) {
    return static_cast<int>(std::count(screen.calls.begin(), screen.calls.end(), hook));
}

TEST_F(TransitionTest, TreeFadesSetEveryDescendantAlongWithTheTarget) {
    stage::Scene* scene = runEmptyScene();
    stage::Node* parent = stage::Node::create();
    stage::Node* child = stage::Node::create();
    stage::Node* grandChild = stage::Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    scene->addChild(parent);
    parent->setOpacity(0);
    parent->runAction(TreeFadeIn::create(1.0f));
    // One frame to start and 30 to run: 30 / 60 = 0.5 of the 1 s fade, and int(0.5 x 255) =
    // int(127.5) = 127.
    backend->stepFrames(31);
    // Half way: the target by the engine's fade, each descendant to int(t x 255).
    EXPECT_EQ(parent->getOpacity(), 127);
    EXPECT_EQ(child->getOpacity(), 127);
    EXPECT_EQ(grandChild->getOpacity(), 127);
    backend->stepFrames(30);
    EXPECT_EQ(grandChild->getOpacity(), 255);
    parent->runAction(TreeFadeOut::create(0.5f));
    // Again one starting frame and 30 more, exactly the 0.5 s of the fade out.
    backend->stepFrames(31);
    EXPECT_EQ(parent->getOpacity(), 0);
    EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_EQ(grandChild->getOpacity(), 0);

    // These actions never run on a node, so the RefPtrs are what holds them during the checks.
    stage::RefPtr<stage::FiniteTimeAction> in(TreeFadeIn::create(0.4f));
    stage::RefPtr<stage::FiniteTimeAction> out(in->reverse());
    ASSERT_NE(dynamic_cast<TreeFadeOut*>(out.get()), nullptr);
    EXPECT_FLOAT_EQ(out->getDuration(), 0.4f);
    stage::RefPtr<stage::FiniteTimeAction> back(out->reverse());
    EXPECT_NE(dynamic_cast<TreeFadeIn*>(back.get()), nullptr);
}

TEST_F(TransitionTest, ShowGrowsAndFadesTheLayoutInOverTheFogThenCallsAfterShowOnce) {
    RecordingLayer* screen = RecordingLayer::create(7, kLayout);
    ASSERT_NE(screen, nullptr);
    screen->enableFog(true, 150);
    // Called before the screen has a parent; the transition still plays from its start once the
    // screen is in the running scene.
    screen->showGUI();
    runEmptyScene()->addChild(screen);
    stage::Node* root = screen->getRootNode();
    stage::Node* leaf = screen->getControlByName("inner");
    backend->stepFrames(1);
    EXPECT_EQ(root->getScale(), 0.0f);
    EXPECT_EQ(screen->getFog()->getOpacity(), 0);
    EXPECT_EQ(leaf->getOpacity(), 0);
    // 15 frames in all, so 14 / 60 = 0.233 s: the layout is nearly full size, but the hook must
    // not have run. Two more frames give 0.267 s, past the end.
    backend->stepFrames(14);
    EXPECT_EQ(count(*screen, "afterShowGUI"), 0) << "0.233 s in";
    EXPECT_GT(root->getScale(), 0.9f);
    backend->stepFrames(2);
    EXPECT_EQ(count(*screen, "afterShowGUI"), 1);
    EXPECT_FLOAT_EQ(root->getScale(), 1.0f);
    EXPECT_EQ(screen->getFog()->getOpacity(), 150);
    EXPECT_EQ(leaf->getOpacity(), 255);
    // The screen node itself never moves or scales.
    EXPECT_EQ(screen->getScale(), 1.0f);
    EXPECT_EQ(screen->getPosition(), stage::Vec2::zero());
    // Long after the end, to show that the hook does not come again on later frames.
    runFor(1.0f);
    EXPECT_EQ(count(*screen, "afterShowGUI"), 1);
}

TEST_F(TransitionTest, HideShrinksAndFadesTheLayoutOutThenLeavesTheParent) {
    stage::Scene* scene = runEmptyScene();
    // Hiding takes the screen out of its parent, so this reference is needed to read its record
    // and opacities afterwards.
    stage::RefPtr<RecordingLayer> screen(RecordingLayer::create(7, kLayout));
    ASSERT_TRUE(screen);
    scene->addChild(screen.get());
    screen->enableFog(true, 150);
    screen->setTouchEnable(true);
    backend->stepFrames(1);
    screen->hideGUI();
    // 13 / 60 = 0.217 s into the exit, so the screen is still a child of the scene. The next two
    // frames bring it to 0.25 s, by when it has left.
    backend->stepFrames(14);
    EXPECT_EQ(screen->getParent(), scene);
    EXPECT_EQ(count(*screen, "afterHideGUI"), 0);
    backend->stepFrames(2);
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_EQ(count(*screen, "afterHideGUI"), 1);
    EXPECT_EQ(screen->getRootNode()->getScale(), 0.0f);
    EXPECT_EQ(screen->getFog()->getOpacity(), 0);
    EXPECT_EQ(screen->getControlByName("inner")->getOpacity(), 0);
}

TEST_F(TransitionTest, AScreenWithoutALayoutStillCallsItsHooksAfterTheTransitionTime) {
    stage::Scene* scene = runEmptyScene();
    stage::RefPtr<RecordingLayer> screen(RecordingLayer::create(3));
    ASSERT_TRUE(screen);
    scene->addChild(screen.get());
    screen->showGUI();
    // With no layout to animate, the hooks must still wait their time and come once each;
    // hideGUI() must also still remove the screen.
    runFor(0.3f);
    screen->hideGUI();
    runFor(0.3f);
    EXPECT_EQ(count(*screen, "afterShowGUI"), 1);
    EXPECT_EQ(count(*screen, "afterHideGUI"), 1);
    EXPECT_EQ(screen->getParent(), nullptr);
}

TEST_F(TransitionTest, ModalLayerCoversTheVisibleAreaAndSwallowsEveryTouch) {
    stage::Scene* scene = runEmptyScene();
    RecordingLayer* below = RecordingLayer::create(7, kLayout);
    ASSERT_NE(below, nullptr);
    scene->addChild(below);
    ModalLayer* modal = ModalLayer::create(stage::Color3B(20, 40, 60), 200.7f);
    ASSERT_NE(modal, nullptr);
    scene->addChild(modal);
    // The fraction of 200.7 is cut off, not rounded, which would give 201.
    EXPECT_EQ(modal->getOpacity(), 200);
    EXPECT_EQ(modal->getColor(), stage::Color3B(20, 40, 60));
    EXPECT_EQ(modal->getContentSize(), stage::Size(720, 1280));
    EXPECT_TRUE(modal->isCascadeOpacityEnabled());
    int taps = 0;
    backend->stepFrames(1);
    // On the button beneath: the backdrop claims it; an empty callback does nothing.
    backend->input().tap(0, stage::Vec2(360, 300));
    backend->stepFrames(3);
    // Set only after the first tap, so a count of 1 below means that the second tap alone was
    // reported.
    modal->setCallback([&] { ++taps; });
    backend->input().tap(0, stage::Vec2(360, 300));
    backend->stepFrames(3);
    EXPECT_EQ(taps, 1);
    // Just the two hooks from the screen's creation: neither tap reached the button or the screen
    // beneath.
    EXPECT_EQ(below->calls, (std::vector<std::string>{"initGUI", "localization"}));
}

TEST_F(TransitionTest, ModalLayerTransitionsFadeAndRemove) {
    stage::Scene* scene = runEmptyScene();
    // Held here, so that they can be looked at once removed.
    stage::RefPtr<ModalLayer> fadingOut(ModalLayer::create(10, 10, 10, 150));
    scene->addChild(fadingOut.get());
    // Despite its name, this call ends with the layer fading out and leaving its own parent.
    fadingOut->enterTransition();
    stage::RefPtr<stage::Node> popup(stage::Node::create());
    scene->addChild(popup.get());
    stage::RefPtr<ModalLayer> fadingIn(ModalLayer::create(0));
    popup->addChild(fadingIn.get());
    // Acts on the parent as well: the popup leaves the scene and the layer leaves the popup.
    fadingIn->exitTransition();
    // Early in both transitions nothing may have been removed yet; 18 frames later both must be
    // finished.
    backend->stepFrames(10);
    EXPECT_EQ(fadingOut->getParent(), scene);
    EXPECT_EQ(popup->getParent(), scene);
    runFor(0.3f);
    EXPECT_EQ(fadingOut->getParent(), nullptr);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(fadingIn->getParent(), nullptr);
}

}  // namespace
