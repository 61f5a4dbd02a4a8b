#include "Engine/User/BestScore.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Utils/Utils.h"
#include "Game/View/GUIEndGame.h"
#include "Model/Utility.h"
#include "Stage/host/Ads.h"
#include "Stage/host/AdsRecorder.h"
#include "Stage/ui/Text.h"
#include "tests/Classes/Game/View/PopupFixture.h"

namespace {

class GUIEndGameTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        // The kit on, so the placements the popup asks for are recorded.
        ASSERT_TRUE(stage::Ads::instance().init(
            stage::AdsSettings{"0123456789abcdef0123456789abcdef", "0123456789abcdef", "googleplay"}));
        store().setString(BestScore::STORE_KEY, "");
        g_userInfo->rateApp = 0;
        g_userInfo->saveUserData();
        dealOnlyOs();
        enterGameWithAPiece();
    }

    static std::string text(const char* name) {
        stage::Text* label = popup()->getLabel(name);
        return label ? label->getString() : "(no " + std::string(name) + ")";
    }
    static bool newBestShown() { return popup()->getLabel("txtNewBest")->isVisible(); }
    /// The best score as a new run in the same data folder reads it.
    static int64_t bestAfterARestart() { return BestScore::load(stage::KeyValueStore(store().path())); }

    static bool boardIsEmpty() {
        for (int row = 0; row < Utility::ROWS; ++row) {
            for (int col = 1; col <= 10; ++col) {
                if (g_logic->getPiece(Utility::getId(row, col)).type != -1) return false;
            }
        }
        return true;
    }

    int fullscreenAds() const {
        int count = 0;
        for (const auto& request : backend->ads().requests()) {
            if (request.kind == stage::AdsRecorder::Request::Kind::Show && request.placement == "fullscreen")
                ++count;
        }
        return count;
    }
};

TEST_F(GUIEndGameTest, AScoringFirstGameShowsItsScoreAsANewBest) {
    const int adsBefore = fullscreenAds();  // the game screen asks for one as it enters
    stage::Ads::instance().onAdDidDismiss("fullscreen");  // and the player closes it
    playToGameOver(true);
    const int64_t score = g_logic->getScore();
    ASSERT_GT(score, 0);
    EXPECT_NE(dynamic_cast<GUIEndGame*>(popup()), nullptr);
    EXPECT_EQ(text("txtScore"), Utils::pointNumber(score));
    EXPECT_EQ(text("txtBestScore"), Utils::pointNumber(score));
    EXPECT_TRUE(newBestShown());
    EXPECT_EQ(bestAfterARestart(), score);
    // The appearing is started by the popup and again by the screen manager, and each asks for
    // the placement as it ends: the second finds the ad showing, so one ad is put up.
    EXPECT_EQ(fullscreenAds() - adsBefore, 1);
}

TEST_F(GUIEndGameTest, ALowerScoreLeavesTheBestAsItWas) {
    store().setString(BestScore::STORE_KEY, "987654");
    playToGameOver(true);
    EXPECT_EQ(text("txtScore"), Utils::pointNumber(g_logic->getScore()));
    EXPECT_EQ(text("txtBestScore"), "987.654");
    EXPECT_FALSE(newBestShown());
    EXPECT_EQ(bestAfterARestart(), 987654);
}

TEST_F(GUIEndGameTest, AGameWithoutPointsSetsNoRecord) {
    playToGameOver(false);
    EXPECT_EQ(g_logic->getScore(), 0);
    EXPECT_EQ(text("txtScore"), "0");
    EXPECT_EQ(text("txtBestScore"), "0");
    EXPECT_FALSE(newBestShown());
    EXPECT_EQ(store().getString(BestScore::STORE_KEY), "");
}

TEST_F(GUIEndGameTest, TheNewGameButtonsHideThePopupAndStartAGame) {
    for (const int tag : {GUIEndGame::TAG_NEW_GAME, GUIEndGame::TAG_CLOSE}) {
        SCOPED_TRACE(tag);
        playToGameOver(false);
        ASSERT_GT(g_logic->getPieceCount(), 0);
        tapButton(tag);
        // Command 1: a new, empty game is set up (the game screen takes it from there).
        EXPECT_TRUE(boardIsEmpty());
        EXPECT_TRUE(popupGoes());
        EXPECT_EQ(g_userInfo->rateApp, 0);
        dealOnlyOs();
        enterGameWithAPiece();
    }
}

TEST_F(GUIEndGameTest, TheStoreButtonMarksRateAppSavesItAndStartsAGame) {
    playToGameOver(false);
    tapButton(GUIEndGame::TAG_RATE);
    EXPECT_EQ(g_userInfo->rateApp, 1);
    stage::KeyValueStore reread(store().path());
    auto restarted = UserInfo::create(&reread);
    restarted->setLocalData();
    EXPECT_EQ(restarted->rateApp, 1);
    EXPECT_TRUE(boardIsEmpty());
    EXPECT_TRUE(popupGoes());
}

TEST_F(GUIEndGameTest, TheBackKeyOnlyHidesItAndTheEndedGameStays) {
    playToGameOver(false);
    pressBack();
    EXPECT_TRUE(popupGoes());
    EXPECT_EQ(g_logic->getGameState(), World::STATE_IDLE);
    EXPECT_FALSE(boardIsEmpty());
}

TEST_F(GUIEndGameTest, ATapOrTheBackKeyOnTheEndedGameBringsThePopupBack) {
    // Its buttons are the only way to a new game, so hiding it must not strand the player.
    for (const bool byTap : {true, false}) {
        SCOPED_TRACE(byTap ? "tap" : "back key");
        playToGameOver(false);
        pressBack();
        ASSERT_TRUE(popupGoes());
        if (byTap) {
            tapAt({360, 640});
        } else {
            pressBack();
        }
        ASSERT_TRUE(stepUntil([] { return dynamic_cast<GUIEndGame*>(popup()) != nullptr; }, 30));
        EXPECT_FALSE(boardIsEmpty());
        stepUntil([] { return false; }, 30);  // the appearing ends
        tapButton(GUIEndGame::TAG_NEW_GAME);
        EXPECT_TRUE(boardIsEmpty());
        EXPECT_TRUE(popupGoes());
        dealOnlyOs();
        enterGameWithAPiece();
    }
}

TEST_F(GUIEndGameTest, ADoubleTapStartsOneGame) {
    playToGameOver(false);
    auto* endGame = dynamic_cast<GUIEndGame*>(popup());
    ASSERT_NE(endGame, nullptr);
    tapButton(GUIEndGame::TAG_NEW_GAME);
    // The game screen's own new game may be under way; a second press must not start another.
    g_logic->gameStep(GameCommand::START_GAME);
    g_logic->gameStep(GameCommand::NEXT_BRICK);
    const int pieces = g_logic->getPieceCount();
    endGame->onButtonRelease(nullptr, GUIEndGame::TAG_NEW_GAME);
    endGame->onButtonRelease(nullptr, GUIEndGame::TAG_RATE);
    EXPECT_EQ(g_logic->getPieceCount(), pieces);
    EXPECT_EQ(g_userInfo->rateApp, 0);
}

}  // namespace
