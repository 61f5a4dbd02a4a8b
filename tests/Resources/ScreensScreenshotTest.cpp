#include <gtest/gtest.h>

#include <string>

#include "Engine/GUI/GUILoading.h"
#include "Engine/Screen/GUIDialog.h"
#include "Engine/Layer/LayerMgr.h"
#include "Stage/anim/SkeletonAnimation.h"
#include "Stage/base/RefPtr.h"
#include "Stage/core/Engine.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/Widget.h"
#include "tests/Classes/Game/View/GameScreenFixture.h"
#include "tests/Resources/ScreenLayout.h"

namespace {

// A game well under way: a stack ten rows high with a few holes, the falling T above its ghost.
// Rows from the top down to row 0; each letter is one piece, whose kind the list below gives.
const struct {
    std::vector<std::string> rows;
    const char* kinds;
} kBoard = {
    {
        "....t.....",
        "...ttt....",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        ".........m",
        ".........m",
        ".a..g....m",
        "aaagggss.m",
        ".pp..ss.nn",
        "h.ppk.ll.n",
        "hhhkkkllyn",
        ".wwxzzzzyy",
        "wwxxxoov.y",
        "uuuu.oovvv",
    },
    "tT uI oO vJ wS xT zI yS hJ kT lO nL pZ sS aT mI",
};

/// The screens built from their layouts on the headless backend, as the player sees them. Each
/// picture is written full size to the build tree for looking at, and compared at half size with
/// its reference in tests/golden/.
class ScreensScreenshotTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        scene = stage::Scene::create();
        stage::Engine::instance().runWithScene(scene);
    }

    /// The real game screen in the middle of a game, paused so that nothing moves: the board above
    /// with the falling T over its ghost, an L held, O, I and Z next, the texts counted up. Its
    /// hold panel as `holdPicture` shows it. The popups' pictures lie over it.
    GUIGame* addGameScreen(const char* holdPicture = "res/Room/hold.png") {
        // The queue starts L, T, O; the L spawns and goes into the hold, the T comes out.
        GUIGame* screen = playGame({L, T, O, I, Z});
        if (!screen) return nullptr;
        scene = engine().getRunningScene();
        g_logic->gameStep(GameCommand::HOLD_BRICK);
        g_logic->gameStep(GameCommand::PAUSE);
        layBoard(kBoard.rows, kBoard.kinds, 't');
        int64_t values[4] = {10, 12480, 7, 3};
        g_layerMgr->updateUI(UIEvent::QUEUE_CHANGED, intPayload(31));
        g_layerMgr->updateUI(UIEvent::BOARD_CHANGED, borrowedArray(values));
        // The pause only holds the game still for the picture of a game in play: an empty node
        // where a popup goes keeps the paused game's look away, as the settings popup does.
        screen->addChild(stage::Node::create(), 0, LayerMgr::kPopupTag);
        runFor(1.1f);
        if (auto* hold = dynamic_cast<stage::ImageView*>(stage::Widget::findByName(screen, "imgHold")))
            hold->loadTexture(holdPicture);
        return screen;
    }

    /// A layout centred on the screen, on top of what is there.
    stage::Node* addScreen(const char* file) {
        stage::Node* screen = ScreenLayout::load(file);
        EXPECT_NE(screen, nullptr) << file;
        if (screen) scene->addChild(screen);
        return screen;
    }

    /// The popups' dimmed backdrop.
    void addBackdrop() {
        const stage::Size visible = stage::Engine::instance().view().getVisibleSize();
        scene->addChild(
            stage::LayerColor::create(stage::Color4B(0, 0, 0, 150), visible.width, visible.height));
    }

    void shoot(const std::string& name) {
        backend->stepFrames(1);
        shootAtHalfSize(VANTOR_SCREENSHOT_DIR, name + ".png", "screen_" + name + ".png");
    }

    stage::Scene* scene = nullptr;
};

TEST_F(ScreensScreenshotTest, LogoScreen) {
    g_layerMgr->runGameScene();
    // Held at full strength in the middle of the animation.
    backend->stepFrames(60);
    ASSERT_EQ(g_layerMgr->getMainLayerId(), LAYER_LOGO);
    shoot("logo");
}

// Half of the pictures loaded: the bar at 50 %.
TEST_F(ScreensScreenshotTest, LoadingScreenHalfWay) {
    precacheImages();
    GUILoading* loading = GUILoading::create(LAYER_LOADING, "res/GUILoading.csb");
    ASSERT_NE(loading, nullptr);
    scene->addChild(loading);
    g_layerMgr->setMainScreen(loading);
    // One picture a frame, so that the bar can stop half way; the shot's own frame loads the 17th.
    struct OnePictureAFrame {
        OnePictureAFrame() { stage::Engine::instance().setTextureCompletionBudget(1); }
        ~OnePictureAFrame() { stage::Engine::instance().setTextureCompletionBudget(0); }
    } onePictureAFrame;
    const int half = static_cast<int>(res.size()) / 2;
    ASSERT_TRUE(stepUntil([&] { return loading->getRemaining() == half + 1; }));
    shoot("loading");
    EXPECT_FLOAT_EQ(loading->getLoadingBar()->getPercent(), 50.0f);
}

// A broken install: the 18th picture is missing, so loading stops half way and says so.
TEST_F(ScreensScreenshotTest, MessageDialogOverTheLoadingScreen) {
    useInstallWithout(std::string(res[res.size() / 2]));
    GUILoading* loading = GUILoading::create(LAYER_LOADING, "res/GUILoading.csb");
    ASSERT_NE(loading, nullptr);
    scene->addChild(loading);
    g_layerMgr->setMainScreen(loading);
    auto dialogOnStage = [&]() -> GUIDialog* {
        for (stage::Node* child : scene->getChildren())
            if (auto* dialog = dynamic_cast<GUIDialog*>(child)) return dialog;
        return nullptr;
    };
    ASSERT_TRUE(stepUntil([&] { return dialogOnStage() != nullptr; }));
    EXPECT_FLOAT_EQ(loading->getLoadingBar()->getPercent(), 50.0f);
    runFor(BaseLayer::kTransitionSeconds + 0.05f);
    shoot("dialog");
}

TEST_F(ScreensScreenshotTest, GameScreenWithPiecesOnTheBoard) {
    ASSERT_NE(addGameScreen(), nullptr);
    shoot("game");
}

// The same picture when the board was reached through other boards: a repaint redraws only the
// cells that changed, and what it leaves must look as a repaint of the whole board does.
TEST_F(ScreensScreenshotTest, GameScreenReachedThroughOtherBoards) {
    GUIGame* screen = addGameScreen();
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string> rowCleared(kBoard.rows.begin(), kBoard.rows.end() - 1);
    std::vector<std::string> pieceMoved = kBoard.rows;
    pieceMoved[0] = "...t......";
    pieceMoved[1] = "..ttt.....";
    const std::vector<std::string>& moved = pieceMoved;
    const std::vector<std::string> full(22, "aaaammmmnn");
    for (const std::vector<std::string>* board : {&rowCleared, &full, &moved}) {
        layBoard(*board, kBoard.kinds, 't');
        screen->updateGrid();
        backend->stepFrames(1);
    }
    layBoard(kBoard.rows, kBoard.kinds, 't');
    screen->updateGrid();
    backend->stepFrames(1);
    shootAtHalfSize(VANTOR_SCREENSHOT_DIR, "game_reached.png", "screen_game.png");
}

// Half a second into a new game: the "3" in the middle, the previews shown, the board empty.
TEST_F(ScreensScreenshotTest, GameScreenCountingDown) {
    ASSERT_NE(enterGameScreen({T, O, I, Z}), nullptr);
    runFor(0.5f);
    shoot("game_countdown");
}

// The second of two locks in a row that clear two rows each: its two row-clear effects and the
// combo, a little into their play, as the game screen plays them.
TEST_F(ScreensScreenshotTest, GameScreenWhileTwoRowsClearInACombo) {
    GUIGame* screen = enterGameScreen({O, O, O, T, S, Z});
    ASSERT_NE(screen, nullptr);
    // Rows 0 to 3 are full but for the two right columns, where the O's go.
    layBoard({"....t.....", "...ttt.z..", ".s....zz..", ".ss..jz...", "..s..j....", "hhhhjj....",
              "iiiikkkk..", "mmmmnnnn..", "abbbooqq..", "aaabooqq.."},
             "tT zZ sS jJ hI iI kI mI nI aJ bJ oO qO");
    waitOutCountdown();
    const auto dropRight = [this] {
        for (int i = 0; i < 4; ++i)
            g_logic->gameStep(GameCommand::DO_ACTION, intPayload(GameAction::MOVE_RIGHT));
        g_logic->gameStep(GameCommand::DO_ACTION, intPayload(GameAction::HARD_DROP));
    };
    dropRight();
    ASSERT_TRUE(stepUntil([] { return g_logic->canTouch(); }, 60));
    dropRight();
    EXPECT_EQ(screen->getRunningRowClears(), 2);
    backend->stepFrames(8);
    shoot("game_row_clear");
}

// Paused by the pause button: the board dimmed under "PAUSED", the button showing resume. The
// settings popup's own pause shows none of it; resuming takes it away.
TEST_F(ScreensScreenshotTest, GameScreenPausedByItsButton) {
    GUIGame* screen = enterGameScreen({T, O, I, Z});
    ASSERT_NE(screen, nullptr);
    layBoard({"...ttt.z..", ".s..tzz...", ".ss..jz...", "..s..j...."}, "tT zZ sS jJ");
    waitOutCountdown();
    EXPECT_FALSE(screen->isPauseShown());
    g_logic->gameStep(GameCommand::PAUSE);
    backend->stepFrames(1);
    EXPECT_TRUE(screen->isPauseShown());
    shoot("game_paused");

    stage::Node* popup = stage::Node::create();
    screen->addChild(popup, 0, LayerMgr::kPopupTag);
    backend->stepFrames(1);
    EXPECT_FALSE(screen->isPauseShown()) << "the settings popup's pause shows no text of its own";
    screen->removeChild(popup);
    g_logic->gameStep(GameCommand::PAUSE);
    backend->stepFrames(1);
    EXPECT_FALSE(screen->isPauseShown());
}

TEST_F(ScreensScreenshotTest, SettingsPopupOverTheGame) {
    ASSERT_NE(addGameScreen(), nullptr);
    addBackdrop();
    stage::Node* popup = addScreen("res/GUISetting.csb");
    auto* music = ScreenLayout::findButton(popup, 2);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getTitleText(), "Music Off");
    shoot("settings");
}

TEST_F(ScreensScreenshotTest, GameOverPopupOverTheGame) {
    ASSERT_NE(addGameScreen("res/Room/disHold.png"), nullptr);
    addBackdrop();
    addScreen("res/GUIEndGame.csb");
    shoot("game_over");
}

}  // namespace
