/*
 * Checks how `Engine::replaceScene()` fades the running scene to black, swaps the scenes while
 * nothing can be seen and fades the new one in. The tests step the virtual clock and read the
 * cover's alpha from a newly built draw list, and the scene changes from the log lines of the one
 * RecordingNode in each scene. A further replace before black changes which scene is waiting;
 * after black it starts another fade.
 */
#include "SceneTestFixture.h"
#include "Stage/scene/TransitionFade.h"

namespace stage {
namespace {

using Lines = std::vector<std::string>;

/// The black cover's alpha in the frame's draw list, 0 when there is none.
int coverAlpha() {
    // The cover is drawn last, so it is the last command: untextured, with at least the four
    // vertices of a quad. RecordingNode adds nothing to the list, so without a cover the list is
    // empty. Building it does add "draw" lines to the test's log, which the tests leave out by
    // asking for lines with a given prefix.
    DrawList list;
    Engine::instance().drawScene(list);
    if (list.commands().empty() || list.commands().back().texture != nullptr || list.vertices().size() < 4)
        return 0;
    const Vertex& v = list.vertices().back();
    return v.r == 0 && v.g == 0 && v.b == 0 ? v.a : 0;
}

// The scene logs nothing itself; its one named child stands for it in the log.
Scene* sceneWith(std::vector<std::string>* log, const std::string& name) {
    auto* scene = Scene::create();
    scene->addChild(RecordingNode::create(log, name));
    return scene;
}

TEST_F(SceneTest, ReplaceFadesThroughBlackAndSwapsAtFullBlack) {
    Scene* first = sceneWith(&log, "first");
    Engine::instance().runWithScene(first);
    stepFrames(1);
    Scene* second = sceneWith(&log, "second");
    log.clear();
    Engine::instance().replaceScene(second);
    EXPECT_EQ(Engine::instance().getRunningScene(), second) << "the game moves on to the new scene at once";
    EXPECT_FALSE(second->isRunning());
    EXPECT_TRUE(first->isRunning());

    // 0.3 s at 60 frames a second: 9 frames to black, 9 back.
    std::vector<int> alphas;
    std::vector<std::string> shown;
    // 19 frames: one at time zero, where the cover is still clear, 9 up to black at index 9, and 9
    // back to clear at index 18.
    for (int frame = 0; frame < 19; ++frame) {
        stepFrames(1);
        alphas.push_back(coverAlpha());
        shown.push_back(drawOrder().at(0));
        const Lines swaps = {"exit first", "enter second"};
        // The prefix "e" catches both "enter" and "exit" lines, so their order across the two
        // scenes is checked too.
        EXPECT_EQ(linesStartingWith("e"), frame < 9 ? Lines{} : swaps)
            << "swapped at full black, frame " << frame;
        // Freed at the end of the swap's frame, before the new scene is first drawn.
        EXPECT_EQ(linesStartingWith("free "), frame < 9 ? Lines{} : Lines{"free first"}) << "frame " << frame;
    }
    // Going up, frame n has 255 * n / 9: frame 1 gives 28.3 and frame 5 gives 141.7. The way back
    // mirrors it.
    const std::vector<int> expectedAlphas = {0,   28,  57,  85,  113, 142, 170, 198, 227, 255,
                                             227, 198, 170, 142, 113, 85,  57,  28,  0};
    ASSERT_EQ(alphas.size(), expectedAlphas.size());
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], expectedAlphas[i], 1) << "frame " << i;
    for (int frame = 0; frame < 9; ++frame) EXPECT_EQ(shown[frame], "draw first") << frame;
    for (int frame = 9; frame < 19; ++frame) EXPECT_EQ(shown[frame], "draw second") << frame;
    EXPECT_FALSE(Engine::instance().isSceneChanging());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(linesStartingWith("free "), (Lines{"free first"})) << "freed once";
}

TEST_F(SceneTest, SecondReplaceBeforeBlackTakesThePlaceOfTheWaitingScene) {
    Engine::instance().runWithScene(sceneWith(&log, "first"));
    Engine::instance().replaceScene(sceneWith(&log, "skipped"));
    stepFrames(4);
    Scene* last = sceneWith(&log, "last");
    Engine::instance().replaceScene(last);
    // 4 + 15 = 19 frames, the length of a single fade, so a fade begun anew by the second replace
    // would still be going on here.
    stepFrames(15);
    EXPECT_FALSE(Engine::instance().isSceneChanging()) << "the same fade went on";
    EXPECT_EQ(linesStartingWith("enter "), (Lines{"enter first", "enter last"}));
    // The skipped scene loses its owner when it is replaced and goes at the end of that frame; the
    // first one stays until the swap at black.
    EXPECT_EQ(linesStartingWith("free "), (Lines{"free skipped", "free first"}));
    EXPECT_EQ(Engine::instance().getRunningScene(), last);
}

TEST_F(SceneTest, ReplaceAfterBlackStartsANewFadeFromTheCurrentDarkness) {
    Engine::instance().runWithScene(sceneWith(&log, "first"));
    Engine::instance().replaceScene(sceneWith(&log, "second"));
    stepFrames(13);  // four frames past black
    // Index 12 of the fade, where the first test's table has alpha 170.
    const int before = coverAlpha();
    Engine::instance().replaceScene(sceneWith(&log, "third"));
    stepFrames(1);
    // One frame changes the alpha by 255 / 9 = 28.3, so 29 allows a single step either way. A fade
    // starting from clear would be off by about 170.
    EXPECT_NEAR(coverAlpha(), before, 29) << "no jump back to clear";
    stepFrames(30);
    EXPECT_EQ(linesStartingWith("enter "), (Lines{"enter first", "enter second", "enter third"}));
    EXPECT_EQ(linesStartingWith("exit "), (Lines{"exit first", "exit second"}));
    EXPECT_FALSE(Engine::instance().isSceneChanging());
}

TEST_F(SceneTest, ReplaceWithNothingRunningStartsAtOnce) {
    Scene* scene = sceneWith(&log, "only");
    Engine::instance().replaceScene(scene);
    // No frame has been stepped: with no scene to fade out, the new one enters inside the call
    // itself.
    EXPECT_TRUE(scene->isRunning());
    EXPECT_FALSE(Engine::instance().isSceneChanging());
}

}  // namespace
}  // namespace stage
