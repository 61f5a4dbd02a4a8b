#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/GUI/GUIDialog.h"
#include "Engine/GUI/GUILoading.h"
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
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Resources/BoardPicture.h"
#include "tests/Resources/ScreenLayout.h"
#include "tests/golden/GoldenImage.h"

namespace {

// A game well under way: a stack ten rows high with a few holes, the falling T above its ghost.
const BoardPicture::Board kBoard = {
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
class ScreensScreenshotTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        scene = stage::Scene::create();
        stage::Engine::instance().runWithScene(scene);
    }

    /// The game screen in the middle of a game; its hold panel as `holdPicture` shows it.
    stage::Node* addGameScreen(const char* holdPicture = "res/Room/hold.png") {
        stage::Node* screen = addScreen("res/GUIGame.csb");
        stage::DrawNode* lines = stage::DrawNode::create(2);
        scene->addChild(lines);
        BoardPicture::paintBoard(screen, lines, kBoard);
        BoardPicture::paintPieces(screen, "OIZ", 'L');
        const std::pair<const char*, const char*> texts[] = {{"txtScore", "12480"},
                                                             {"txtLevel", "3"},
                                                             {"txtGoal", "7"},
                                                             {"txtTopLine", "10"},
                                                             {"txtBrick", "31"}};
        for (const auto& [name, text] : texts) BoardPicture::setText(screen, name, text);
        auto* hold = dynamic_cast<stage::ImageView*>(stage::Widget::findByName(screen, "imgHold"));
        EXPECT_NE(hold, nullptr);
        if (hold) hold->loadTexture(holdPicture);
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
        const std::string folder = VANTOR_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(backend->saveScreenshot(folder + "/" + name + ".png"));
        // The reference is half size, as a small phone shows it, to keep the repository light.
        stage::View& view = stage::Engine::instance().view();
        const stage::Size full = view.getFrameSize();
        view.setFrameSize(stage::Size(full.width / 2, full.height / 2));
        view.setDesignResolutionSize(720, 1280, stage::ResolutionPolicy::FixedWidth);
        EXPECT_TRUE(matchesGolden(backend->renderFrame(), "screen_" + name + ".png", 4));
        view.setFrameSize(full);
        view.setDesignResolutionSize(720, 1280, stage::ResolutionPolicy::FixedWidth);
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
    // Cached pictures load one per frame; the shot's own frame loads the 17th.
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
    addGameScreen();
    shoot("game");
}

// The row-clear and combo effects where the game places them, a little into their play.
TEST_F(ScreensScreenshotTest, GameScreenWhileARowClears) {
    stage::Node* screen = addGameScreen();
    const stage::Vec2 first = stage::Widget::findByName(screen, "imgRootBoard")->getPosition();
    const stage::Size visible = stage::Engine::instance().view().getVisibleSize();
    stage::SkeletonAnimation* clear = stage::SkeletonAnimation::createWithJsonFile(
        "armature/RemoveLine/anhang.json", "armature/RemoveLine/anhang.atlas");
    stage::SkeletonAnimation* combo = stage::SkeletonAnimation::createWithJsonFile(
        "armature/Combo/zp_ident.json", "armature/Combo/zp_ident.atlas");
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(combo, nullptr);
    clear->setSkin("default");
    clear->addAnimation(0, "anhang", false, 0);
    clear->setPosition(stage::Vec2(visible.width * 0.46f, first.y + 44 * 3));
    scene->addChild(clear);
    combo->setSkin("3");
    combo->addAnimation(0, "animation", false, 0);
    combo->setPosition(stage::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    scene->addChild(combo);
    backend->stepFrames(8);
    shoot("game_row_clear");
}

TEST_F(ScreensScreenshotTest, SettingsPopupOverTheGame) {
    addGameScreen();
    addBackdrop();
    stage::Node* popup = addScreen("res/GUISetting.csb");
    auto* music = ScreenLayout::findButton(popup, 2);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getTitleText(), "Music Off");
    shoot("settings");
}

TEST_F(ScreensScreenshotTest, GameOverPopupOverTheGame) {
    addGameScreen("res/Room/disHold.png");
    addBackdrop();
    addScreen("res/GUIEndGame.csb");
    shoot("game_over");
}

}  // namespace
