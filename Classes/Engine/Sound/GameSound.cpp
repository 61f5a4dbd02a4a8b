#include "Engine/Sound/GameSound.h"

#include <cassert>

#include "Engine/User/UserInfo.h"
#include "Stage/base/Log.h"

std::unique_ptr<GameSound> g_gameSound;

std::unique_ptr<GameSound> GameSound::create() {
    return std::make_unique<GameSound>();
}

void GameSound::playEffectSound(const std::string& file) {
    assert(g_userInfo && "create g_userInfo before playing sounds: the switch lives there");
    if (g_userInfo->enableSound != 1) return;
    STAGE_LOG(stage::LogLevel::Debug, "sound effect: %s", file.c_str());
}
