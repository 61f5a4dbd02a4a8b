#include <memory>

#include "Engine/User/UserInfo.h"
#include "Game/View/GUISetting.h"
#include "tests/Classes/Game/View/PopupFixture.h"

namespace {

using Kind = stage::HeadlessAudioDriver::Event::Kind;

class GUISettingTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        g_userInfo->enableMusic = 1;
        g_userInfo->enableSound = 1;
        g_userInfo->saveUserData();
        enterGameWithAPiece();
    }

    GUISetting* openSettings() {
        g_layerMgr->showGUISetting();
        runFor(0.3f);  // its appearing
        auto* settings = dynamic_cast<GUISetting*>(popup());
        EXPECT_NE(settings, nullptr);
        return settings;
    }
    static std::string title(int tag) { return popup()->getButton(tag)->getTitleText(); }

    /// The settings as a new run in the same data folder reads them.
    static std::unique_ptr<UserInfo> afterARestart() {
        auto reread = std::make_unique<stage::KeyValueStore>(store().path());
        auto user = UserInfo::create(reread.get());
        user->setLocalData();
        restarted_ = std::move(reread);
        return user;
    }
    static inline std::unique_ptr<stage::KeyValueStore> restarted_;
};

TEST_F(GUISettingTest, OpeningPausesAndEveryWayOfClosingResumes) {
    // Each way out of the popup, from a game that was playing when it opened.
    enum class Way { CloseButton, BackKey, Backdrop };
    const std::pair<Way, const char*> ways[] = {
        {Way::CloseButton, "the close button"},
        {Way::BackKey, "the back key"},
        {Way::Backdrop, "a tap on the backdrop, outside the card"},
    };
    for (const auto& [way, name] : ways) {
        SCOPED_TRACE(name);
        ASSERT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
        openSettings();
        EXPECT_EQ(g_logic->getGameState(), World::STATE_PAUSED);
        ASSERT_NE(popup()->getFog(), nullptr);
        // While it is open a tap on the board does not reach the game.
        const int column = g_logic->getLogic().getBrick().id;
        tapAt(stage::Vec2(360, 640));
        EXPECT_EQ(g_logic->getLogic().getBrick().id, column);

        if (way == Way::CloseButton) tapButton(GUISetting::TAG_CLOSE);
        if (way == Way::BackKey) pressBack();
        if (way == Way::Backdrop) tapAt(stage::Vec2(360, 1200));
        EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
        EXPECT_TRUE(popupGoes());
        // Nothing toggled.
        EXPECT_EQ(g_userInfo->enableMusic, 1);
        EXPECT_EQ(g_userInfo->enableSound, 1);
    }
    // Each opening and each closing played the model's pause sound.
    EXPECT_EQ(soundEvents(Kind::Start, "sound/pause.mp3"), 6);
}

TEST_F(GUISettingTest, AGamePausedBeforeItOpenedStaysPausedThenResumesOnClosing) {
    g_logic->gameStep(GameCommand::PAUSE);
    openSettings();
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PAUSED);
    tapButton(GUISetting::TAG_CLOSE);
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
}

TEST_F(GUISettingTest, TheMusicSwitchTogglesOnceClosesAndSurvivesARestart) {
    openSettings();
    EXPECT_EQ(title(GUISetting::TAG_MUSIC), "Music Off");
    tapButton(GUISetting::TAG_MUSIC);
    EXPECT_EQ(g_userInfo->enableMusic, -1);
    EXPECT_TRUE(popupGoes());
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
    EXPECT_EQ(afterARestart()->enableMusic, -1);
    EXPECT_EQ(soundEvents(Kind::Start, "sound/Vantor"), 0);

    // The next opening names what a press will do now, and a press starts a track.
    openSettings();
    EXPECT_EQ(title(GUISetting::TAG_MUSIC), "Music On");
    tapButton(GUISetting::TAG_MUSIC);
    EXPECT_EQ(g_userInfo->enableMusic, 1);
    EXPECT_EQ(afterARestart()->enableMusic, 1);
    EXPECT_EQ(soundEvents(Kind::Start, "sound/Vantor"), 1);
    EXPECT_TRUE(popupGoes());

    // And off again stops the track that plays.
    openSettings();
    tapButton(GUISetting::TAG_MUSIC);
    EXPECT_EQ(soundEvents(Kind::Stop, "sound/Vantor"), 1);
}

TEST_F(GUISettingTest, TheSoundSwitchTogglesOnceClosesAndSurvivesARestart) {
    openSettings();
    EXPECT_EQ(title(GUISetting::TAG_SOUND), "Sound Off");
    tapButton(GUISetting::TAG_SOUND);
    EXPECT_EQ(g_userInfo->enableSound, -1);
    EXPECT_EQ(afterARestart()->enableSound, -1);
    EXPECT_TRUE(popupGoes());
    openSettings();
    EXPECT_EQ(title(GUISetting::TAG_SOUND), "Sound On");
    // Effects are silent now: the popup's own click played nothing.
    const int clicks = soundEvents(Kind::Start, "ButtonClick");
    tapButton(GUISetting::TAG_SOUND);
    EXPECT_EQ(soundEvents(Kind::Start, "ButtonClick"), clicks);
    EXPECT_EQ(g_userInfo->enableSound, 1);
    EXPECT_EQ(afterARestart()->enableSound, 1);
}

TEST_F(GUISettingTest, ASecondPressWhileItHidesChangesNothing) {
    openSettings();
    GUISetting* settings = dynamic_cast<GUISetting*>(popup());
    tapButton(GUISetting::TAG_SOUND);
    // Still on its way out: the same switch again, then the other one.
    ASSERT_EQ(popup(), settings);
    settings->onButtonRelease(nullptr, GUISetting::TAG_SOUND);
    settings->onButtonRelease(nullptr, GUISetting::TAG_MUSIC);
    settings->onBackKeyPress();
    EXPECT_EQ(g_userInfo->enableSound, -1);
    EXPECT_EQ(g_userInfo->enableMusic, 1);
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
    EXPECT_TRUE(popupGoes());
}

TEST_F(GUISettingTest, ASwitchStoredNeitherOnNorOffTurnsOn) {
    // An old or hand-edited record may hold 0: negating it would leave the music off for good.
    g_userInfo->enableMusic = 0;
    openSettings();
    EXPECT_EQ(title(GUISetting::TAG_MUSIC), "Music On");
    tapButton(GUISetting::TAG_MUSIC);
    EXPECT_EQ(g_userInfo->enableMusic, 1);
}

}  // namespace
