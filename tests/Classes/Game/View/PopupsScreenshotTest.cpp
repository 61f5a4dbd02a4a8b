#include <string>

#include "Engine/User/BestScore.h"
#include "Game/View/GUIEndGame.h"
#include "Game/View/GUISetting.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Text.h"
#include "tests/Classes/Game/View/PopupFixture.h"
#include "tests/Resources/ScreenLayout.h"

namespace {

/// The two popups, made by their own classes, over the game screen's layout (its board empty, so
/// the picture does not change with the game screen's own drawing). Each picture is written full
/// size to the build tree for looking at and compared at half size with its reference.
class PopupsScreenshotTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        scene_ = runEmptyScene();
        stage::Node* game = ScreenLayout::load("res/GUIGame.csb");
        ASSERT_NE(game, nullptr);
        scene_->addChild(game);
    }

    /// Adds the popup, lets it appear and compares the picture.
    void shoot(BaseLayer* popup, const std::string& name) {
        ASSERT_NE(popup, nullptr);
        scene_->addChild(popup);
        runFor(0.4f);
        shootAtHalfSize(VANTOR_SCREENSHOT_DIR, name + ".png", name + ".png");
    }

    stage::Scene* scene_ = nullptr;
};

TEST_F(PopupsScreenshotTest, SettingsWithTheMusicOff) {
    g_userInfo->enableMusic = -1;
    g_userInfo->enableSound = 1;
    GUISetting* settings = GUISetting::create(102, "res/GUISetting.csb");
    ASSERT_NE(settings, nullptr);
    settings->showGUI();
    shoot(settings, "popup_settings");
    EXPECT_EQ(settings->getButton(GUISetting::TAG_MUSIC)->getTitleText(), "Music On");
}

TEST_F(PopupsScreenshotTest, GameOverWithANewBest) {
    store().setString(BestScore::STORE_KEY, "120");
    dealOnlyOs();
    g_logic->gameStep(GameCommand::INIT);
    g_logic->gameStep(GameCommand::START_GAME);
    g_logic->gameStep(GameCommand::NEXT_BRICK);
    playOsToTheEnd(true);
    ASSERT_GT(g_logic->getScore(), 120);
    GUIEndGame* endGame = GUIEndGame::create(103, "res/GUIEndGame.csb");
    shoot(endGame, "popup_game_over");
    EXPECT_TRUE(endGame->getLabel("txtNewBest")->isVisible());
}

}  // namespace
