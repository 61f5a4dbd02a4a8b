/*
 * Runs the settings popup: opening it pauses a running game, and each way out goes through
 * `hideGUI`, which resumes the game. One pause command serves both directions, so the game state
 * is checked before each send. A switch press changes the stored value first, then closes the
 * popup.
 */
#include "Game/View/GUISetting.h"

#include "Engine/Sound/GameSound.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Utils/GameLog.h"
#include "Model/GameIds.h"
#include "Model/World.h"
#include "Stage/ui/Button.h"

void GUISetting::initGUI() {
    _musicButton = getButton(TAG_MUSIC);
    _soundButton = getButton(TAG_SOUND);
    if (_musicButton) _musicButton->setTitleText(musicTitle(g_userInfo->enableMusic));
    if (_soundButton) _soundButton->setTitleText(soundTitle(g_userInfo->enableSound));
    enableKeyBack();
    enableFog(true, kFogOpacity, [this] { hideGUI(); });
    if (g_logic->getGameState() == World::STATE_PLAYING) g_logic->gameStep(GameCommand::PAUSE);
}

void GUISetting::hideGUI() {
    // The backdrop tap, the back key and the buttons can all arrive here, so a second closing must
    // stop before it sends the command again.
    if (_closing) return;
    _closing = true;
    if (g_logic->getGameState() == World::STATE_PAUSED) g_logic->gameStep(GameCommand::PAUSE);
    BaseLayer::hideGUI();
}

void GUISetting::onButtonRelease(stage::Ref* /*sender*/, int tag) {
    if (_closing) return;
    switch (tag) {
        case TAG_CLOSE:
            hideGUI();
            break;
        case TAG_MUSIC:
            toggleMusic();
            hideGUI();
            break;
        case TAG_SOUND:
            toggleSound();
            hideGUI();
            break;
        default:
            break;
    }
}

void GUISetting::onBackKeyPress() {
    hideGUI();
}

void GUISetting::toggleMusic() {
    // The stored value is 1 or -1 after a press: 1 becomes -1, while -1 or an unset 0 becomes 1.
    // The playback branch and the title below read the new value.
    g_userInfo->enableMusic = toggled(g_userInfo->enableMusic);
    LOG_INFO("enable music %d", g_userInfo->enableMusic);
    if (g_userInfo->enableMusic == 1) {
        g_gameSound->playMusic();
    } else {
        g_gameSound->stopMusic();
    }
    if (_musicButton) _musicButton->setTitleText(musicTitle(g_userInfo->enableMusic));
    g_userInfo->saveUserData();
}

void GUISetting::toggleSound() {
    g_userInfo->enableSound = toggled(g_userInfo->enableSound);
    g_userInfo->saveUserData();
    if (_soundButton) _soundButton->setTitleText(soundTitle(g_userInfo->enableSound));
}
