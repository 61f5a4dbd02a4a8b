#include "Engine/Sound/GameSound.h"

#include <cassert>
#include <string_view>
#include <vector>

#include "Engine/GameFiles.h"
#include "Engine/Sound/SoundMgr.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Utils/Utils.h"
#include "Stage/base/Log.h"
#include "Stage/host/Device.h"
#include "Stage/io/FileUtils.h"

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

// The web page fetches the two tracks after the start (app/web/late-files.js), so there a missing
// track is one still on its way; elsewhere it is a damaged install, and said so.
#ifdef __EMSCRIPTEN__
constexpr bool kTracksComeLater = true;
#else
constexpr bool kTracksComeLater = false;
#endif

bool isLateTrack(std::string_view file) {
    return kTracksComeLater && (file == GameSound::kMusicA || file == GameSound::kMusicB);
}

}  // namespace

std::unique_ptr<GameSound> GameSound::create() {
    return std::unique_ptr<GameSound>(new GameSound());
}

void GameSound::loadGameSound() {
    // A track on its way is opened when it first plays instead.
    std::vector<std::string_view> present;
    for (const std::string_view file : sounds)
        if (!isLateTrack(file) || stage::FileUtils::instance().isFileExist(std::string(file)))
            present.push_back(file);
    manager().preloadSound(present);
    manager().setCallback(playNextTrack);
    manager().setCallbackFinishMusic([](int, const std::string&) { playNextTrack(); });
}

void GameSound::playMusic() {
    if (!musicOn()) return;
    const char* track = trackForDraw(Utils::random(1, 100));
    const bool missing = !stage::FileUtils::instance().isFileExist(track);
    if (missing && !_musicWaiting)
        STAGE_LOG(isLateTrack(track) ? stage::LogLevel::Info : stage::LogLevel::Warning,
                  "music: no file %s yet; the music waits for it", track);
    _musicWaiting = missing;
    if (!missing) manager().playMusic(track, false);
}

void GameSound::musicArrived() {
    if (_musicWaiting) playMusic();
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
