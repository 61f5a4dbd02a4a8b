#include "Engine/Sound/GameSound.h"

#include <cassert>

#include "Engine/GameFiles.h"
#include "Engine/Sound/SoundMgr.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Utils/Utils.h"
#include "Stage/base/Log.h"
#include "Stage/host/Device.h"

std::unique_ptr<GameSound> g_gameSound;

namespace {

bool musicOn() {
    assert(g_userInfo && "create g_userInfo before playing sounds: the switches live there");
    return g_userInfo->enableMusic == 1;
}

SoundMgr& manager() {
    assert(g_soundMgr && "create g_soundMgr before g_gameSound plays anything");
    return *g_soundMgr;
}

/// The cycle goes through the global facade, so a track that ends after the facade was replaced
/// reaches the current one, and none after it is gone.
void playNextTrack() {
    if (g_gameSound) g_gameSound->playMusic();
}

}  // namespace

std::unique_ptr<GameSound> GameSound::create() {
    return std::unique_ptr<GameSound>(new GameSound());
}

void GameSound::loadGameSound() {
    manager().preloadSound(sounds);
    manager().setCallback(playNextTrack);
    manager().setCallbackFinishMusic([](int, const std::string&) { playNextTrack(); });
}

void GameSound::playMusic() {
    if (!musicOn()) return;
    manager().playMusic(trackForDraw(Utils::random(1, 100)), false);
}

void GameSound::pauseMusic() {
    if (musicOn()) manager().pauseMusic();
}

void GameSound::resumeMusic() {
    if (musicOn()) manager().resumeMusic();
}

void GameSound::stopMusic() {
    manager().stopMusic();
}

void GameSound::playEffectSound(const std::string& file) {
    assert(g_userInfo && "create g_userInfo before playing sounds: the switches live there");
    if (g_userInfo->enableSound != 1) return;
    // Debug traces of the effects let a headless run tell which sounds the game asked for.
    STAGE_LOG(stage::LogLevel::Debug, "sound effect: %s", file.c_str());
    manager().playEffectSound(file);
}

void GameSound::vibrate(float seconds) {
    assert(g_userInfo && "create g_userInfo before the game vibrates: vibrations follow its sound switch");
    if (g_userInfo->enableSound == 1) stage::Device::instance().vibrate(seconds);
}
