/*
 * Tests the manager that decides which screen is the main one, how it is swapped, and where
 * popups, UI events and frame updates go. A screen is made from an id through a layout file and a
 * registered factory, and becomes the main screen either by a scene change or by being set
 * directly. Events and frames are then passed to that screen under conditions on its id. Recording
 * receivers stand in for real screens where a test needs to see what was delivered. The manager,
 * the screen factory and the resource root are shared state, so tests that swap them depend on the
 * order of their steps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Engine/GUI/GUILogo.h"
#include "Engine/Localization/LocalizedString.h"
#include "Engine/Screen/BaseLayer.h"
#include "Engine/Screen/GUIDialog.h"
#include "Game/View/GUISetting.h"
#include "Game/View/GameScreens.h"
#include "Stage/base/RefPtr.h"
#include "Stage/ui/Text.h"
#include "tests/Classes/Engine/Screen/RecordingLayer.h"
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

using LayerMgrTest = ScreenFixture;


/// A receiver of UI events that is no screen, as the rules' tests use.
class EventList : public IMainScreen {
public:
    // An event without a number is stored as -1, which keeps it apart from the payloads these
    // tests send.
    void updateUI(int event, Payload data) override { events.emplace_back(event, payloadInt(data, -1)); }
    std::vector<std::pair<int, int>> events;
};

TEST_F(LayerMgrTest, EachScreenIdHasItsLayoutFile) {
    // The last two ids belong to no screen and must give an empty name, which is how an unknown id
    // is told from a known one.
    const std::pair<int, const char*> cases[] = {
        {LAYER_LOGO, "res/GUILogo.csb"},
        {LAYER_LOADING, "res/GUILoading.csb"},
        {LAYER_GAME, "res/GUIGame.csb"},
        {LAYER_DIALOG, "res/GUIDialog.csb"},
        {LAYER_SETTING, "res/GUISetting.csb"},
        {LAYER_END_GAME, "res/GUIEndGame.csb"},
        {0, ""},
        {104, ""},
    };
    for (const auto& [id, file] : cases) EXPECT_EQ(LayerMgr::layoutFileOf(id), file) << id;
    EXPECT_EQ(LayerMgr::kPopupTag, 103);
    EXPECT_EQ(LayerMgr::kDialogZOrder, 201);
    EXPECT_EQ(BaseLayer::kScreenTag, 100);
}

TEST_F(LayerMgrTest, RunGameSceneStartsTheLogoAsTheFirstSceneAndMainScreen) {
    // Before anything runs there is neither a main screen nor a scene to find one in, and the id
    // reads -1.
    EXPECT_EQ(g_layerMgr->getMainLayerId(), -1);
    EXPECT_EQ(g_layerMgr->getMainLayer(), nullptr);
    g_layerMgr->runGameScene();
    BaseLayer* logo = g_layerMgr->getMainLayer();
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(dynamic_cast<GUILogo*>(logo), nullptr);
    EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_LOGO);
    EXPECT_EQ(logo->getTag(), 100);
    EXPECT_EQ(logo->getParent(), engine().getRunningScene());
    EXPECT_FALSE(engine().isSceneChanging()) << "the first scene comes without a transition";
}

TEST_F(LayerMgrTest, ReplaceScenePointsAtTheNewScreenAtOnceAndSwapsThroughBlack) {
    g_layerMgr->runGameScene();
    backend->stepFrames(1);
    BaseLayer* logo = g_layerMgr->getMainLayer();
    // The test holds its own reference, so the screen can be compared and queried whatever the
    // scene change does with it.
    stage::RefPtr<BaseLayer> game(BaseLayer::create(LAYER_GAME));
    g_layerMgr->replaceScene(game.get());
    // The main screen switches before the fade has run, so events sent during the fade already go
    // to the new screen.
    EXPECT_EQ(g_layerMgr->getMainLayer(), game.get());
    EXPECT_EQ(g_layerMgr->getMainLayerId(), 3);
    EXPECT_TRUE(engine().isSceneChanging());
    EXPECT_EQ(game->getParent(), engine().getRunningScene());
    // The old screen stays on stage while the fade runs, though it is no longer the main one.
    EXPECT_TRUE(logo->isRunning());
    // The fade's first frame shows its start.
    runFor(0.3f + 1.0f / 60.0f);
    EXPECT_FALSE(engine().isSceneChanging());
    EXPECT_TRUE(game->isRunning());
    // A null screen is ignored: it neither clears the main screen nor starts a change.
    g_layerMgr->replaceScene(nullptr);
    EXPECT_EQ(g_layerMgr->getMainLayer(), game.get());
}

TEST_F(LayerMgrTest, ReplaceSceneByIdKnowsOnlyTheLoadingAndGameScreens) {
    g_layerMgr->runGameScene();
    g_layerMgr->showGame();
    EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_GAME);
    // Neither the logo, a popup id nor an unknown number may be swapped in this way. Each try logs
    // exactly one error and leaves the game screen in place.
    for (int id : {1, 101, 102, 0, 7}) {
        LogCapture log;
        g_layerMgr->replaceScene(id);
        EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_GAME) << id;
        EXPECT_EQ(log.countAt(stage::LogLevel::Error), 1) << id;
    }
}

TEST_F(LayerMgrTest, AScreenWhoseLayoutIsMissingIsNotCreatedAndThePlayerIsTold) {
    useInstallWithout("res/GUILoading.csb");
    g_layerMgr->runGameScene();
    BaseLayer* logo = g_layerMgr->getMainLayer();
    ASSERT_NE(logo, nullptr);
    LogCapture log;
    g_layerMgr->replaceScene(LAYER_LOADING);
    // The new screen is created before anything is switched, so a failure leaves the logo as the
    // main screen and starts no fade.
    EXPECT_EQ(g_layerMgr->getMainLayer(), logo);
    EXPECT_FALSE(engine().isSceneChanging());
    EXPECT_GE(log.countContaining("res/GUILoading.csb"), 1);
    // The dialog is the last child of the scene, which places it above the logo.
    auto* dialog = dynamic_cast<GUIDialog*>(engine().getRunningScene()->getChildren().back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMessageLabel()->getString(),
              LocalizedString::getLocalization(LayerMgr::kMissingFilesText));
}

TEST_F(LayerMgrTest, WithoutAnyLayoutTheGameStartsOnAnEmptySceneWithoutCrashing) {
    // The process id keeps test processes running side by side from sharing, and deleting, the
    // same folder.
    const std::string empty = testing::TempDir() + "vantor_no_layouts_" + std::to_string(getpid());
    std::filesystem::create_directories(empty);
    stage::FileUtils::instance().setResourceRoot(empty);
    LogCapture log;
    g_layerMgr->runGameScene();
    EXPECT_EQ(g_layerMgr->getMainLayer(), nullptr);
    ASSERT_NE(engine().getRunningScene(), nullptr);
    // The failed logo leads to an attempt at the error dialog, whose layout is missing as well.
    // That second failure has to end there, with only a log line, and leave the scene bare.
    EXPECT_EQ(engine().getRunningScene()->getChildrenCount(), 0u);
    EXPECT_GE(log.countContaining("res/GUILogo.csb"), 1);
    EXPECT_GE(log.countContaining("res/GUIDialog.csb"), 1);
    // An empty scene must also survive being run, not just being created.
    backend->stepFrames(5);
    std::filesystem::remove_all(empty);
}

TEST_F(LayerMgrTest, PopupsOpenAboveTheMainScreenTagged103AndLeaveItTheMainScreen) {
    g_layerMgr->runGameScene();
    g_layerMgr->showGame();
    // Lets the 0.3 s fade finish, so that the popup opens over a settled game screen.
    runFor(0.5f);
    BaseLayer* game = g_layerMgr->getMainLayer();
    g_layerMgr->showGUISetting();
    // The popup is a child of the main screen and not of the scene, so it is found there by its
    // tag.
    auto* settings = dynamic_cast<GUISetting*>(game->getChildByTag(LayerMgr::kPopupTag));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getLayerId(), LAYER_SETTING);
    EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_GAME);
    EXPECT_EQ(g_layerMgr->getMainLayer(), game);
    // The popup's entry transition was started by the manager.
    runFor(0.3f);
    // A scale of 1 marks the end of the entry transition; reaching it shows that the popup was not
    // left at its starting size.
    EXPECT_FLOAT_EQ(settings->getRootNode()->getScale(), 1.0f);
}

TEST_F(LayerMgrTest, NoPopupWithoutAScreenOnStage) {
    LogCapture log;
    g_layerMgr->showGUISetting();
    g_layerMgr->showEndGame();
    // One error for each of the two calls: with no screen to attach to, both give up without
    // opening anything.
    EXPECT_EQ(log.countAt(stage::LogLevel::Error), 2);
}

TEST_F(LayerMgrTest, UIEventsReachAMainScreenOfIdOneOrMoreAndAreDroppedOtherwise) {
    EventList stray;
    g_layerMgr->updateUI(1003, intPayload(5));  // no main screen: dropped
    stage::Scene* scene = runEmptyScene();
    RecordingLayer* screen = RecordingLayer::create(LAYER_LOGO);
    scene->addChild(screen);
    g_layerMgr->setMainScreen(screen);
    EXPECT_EQ(g_layerMgr->getMainLayer(), screen);
    g_layerMgr->updateUI(1003, intPayload(5));
    g_layerMgr->updateUI(1013, {});
    // From here the screen's id is below 1, so the next event is dropped although the screen is
    // still the main one.
    screen->setLayerId(0);
    g_layerMgr->updateUI(1004, intPayload(6));
    // The missing entries matter as much as those present: 1003 with 5 came once although it was
    // sent twice, and 1004 is absent.
    EXPECT_EQ(screen->events, (std::vector<std::pair<int, int>>{{1003, 5}, {1013, -1}}));
    // A receiver that is no screen hears every event, and is no main layer.
    g_layerMgr->setMainScreen(&stray);
    // The stray receiver is not a layer and so has no id; the rule about ids does not hold back
    // its events.
    EXPECT_EQ(g_layerMgr->getMainLayerId(), -1);
    g_layerMgr->updateUI(1010, intPayload(2));
    EXPECT_EQ(stray.events, (std::vector<std::pair<int, int>>{{1010, 2}}));
    // Besides testing the empty case, this takes the local `stray` out of the manager before it
    // goes out of scope.
    g_layerMgr->setMainScreen(nullptr);
    g_layerMgr->updateUI(1010, intPayload(3));
    EXPECT_EQ(stray.events.size(), 1u);
    // Without a main screen, the running scene's screen (tag 100) is the one on stage.
    EXPECT_EQ(g_layerMgr->getMainLayer(), screen);
}

TEST_F(LayerMgrTest, TheFrameReachesOnlyTheMainScreenAndOnlyWithAPositiveId) {
    stage::Scene* scene = runEmptyScene();
    RecordingLayer* main = RecordingLayer::create(LAYER_GAME);
    RecordingLayer* popup = RecordingLayer::create(LAYER_SETTING);
    scene->addChild(main);
    // The popup hangs under the main screen as a real one would, to show that being on stage is
    // not enough to receive the frame.
    main->addChild(popup);
    g_layerMgr->setMainScreen(main);
    backend->stepFrames(3);
    main->setLayerId(0);
    backend->stepFrames(2);
    // Five frames were stepped, but the last two came after the id was set to 0, so three are
    // recorded.
    ASSERT_EQ(main->frames.size(), 3u);
    EXPECT_FLOAT_EQ(main->frames[0], 1.0f / 60.0f);
    EXPECT_TRUE(popup->frames.empty());
}

TEST_F(LayerMgrTest, AMainScreenThatGoesAwayIsForgotten) {
    stage::Scene* scene = runEmptyScene();
    RecordingLayer* screen = RecordingLayer::create(LAYER_GAME);
    scene->addChild(screen);
    g_layerMgr->setMainScreen(screen);
    // The scene held the screen, so `screen` must not be used after this line; the checks ask only
    // the manager.
    screen->removeFromParent();
    backend->stepFrames(1);
    EXPECT_EQ(g_layerMgr->getMainLayerId(), -1);
    EXPECT_EQ(g_layerMgr->getMainScreen(), nullptr);
    // Both calls would reach a destroyed screen if the manager still kept its pointer.
    g_layerMgr->updateUI(1003, {});
    g_layerMgr->update(0.1f);
}

// The game replaces its manager with an assignment: the new one is made before the old one goes,
// and the old one's going must not take the new one's hook with it.
TEST_F(LayerMgrTest, AManagerThatReplacesAnotherStillForgetsItsScreenThatGoesAway) {
    stage::Scene* scene = runEmptyScene();
    g_layerMgr = LayerMgr::create();
    // The assignment above destroys the previous manager, so the pointer used for UI events has to
    // be moved to the new one.
    g_uiEvents = g_layerMgr.get();
    RecordingLayer* screen = RecordingLayer::create(LAYER_GAME);
    scene->addChild(screen);
    g_layerMgr->setMainScreen(screen);
    screen->removeFromParent();
    backend->stepFrames(1);
    EXPECT_EQ(g_layerMgr->getMainScreen(), nullptr);
}

// Screens come from the factory the game registers; the manager itself knows only ids and files.
TEST_F(LayerMgrTest, ScreensComeFromTheRegisteredFactoryWithTheirLayoutFile) {
    std::vector<std::pair<int, std::string>> asked;
    // The factory is shared by all managers and this one captures the local `asked`, so it must be
    // replaced before the test ends, as happens below.
    LayerMgr::setScreenFactory([&](int id, const std::string& file) -> BaseLayer* {
        asked.emplace_back(id, file);
        return RecordingLayer::create(id);
    });
    stage::RefPtr<BaseLayer> settings(LayerMgr::createScreen(LAYER_SETTING));
    ASSERT_NE(settings.get(), nullptr);
    EXPECT_EQ(settings->getLayerId(), LAYER_SETTING);
    {
        LogCapture log;
        // An id without a layout file is refused before the factory is consulted, which is why
        // `asked` ends up with a single entry.
        EXPECT_EQ(LayerMgr::createScreen(104), nullptr);
        EXPECT_EQ(log.countAt(stage::LogLevel::Error), 1);
    }
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::string>>{{LAYER_SETTING, "res/GUISetting.csb"}}));

    // With no factory registered, even a known id gives null and one error instead of a call
    // through an empty function.
    LayerMgr::setScreenFactory(nullptr);
    {
        LogCapture log;
        EXPECT_EQ(LayerMgr::createScreen(LAYER_SETTING), nullptr);
        EXPECT_EQ(log.countAt(stage::LogLevel::Error), 1);
    }
    // Puts the game's own factory back for whatever runs next, and the dynamic type of the result
    // confirms that it is in use.
    GameScreens::install();
    stage::RefPtr<BaseLayer> real(LayerMgr::createScreen(LAYER_SETTING));
    EXPECT_NE(dynamic_cast<GUISetting*>(real.get()), nullptr);
}

}  // namespace
