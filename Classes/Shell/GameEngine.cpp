/*
 * Builds the global services one after another, loads the texts, settles the language, and later
 * drops the services in reverse. The state lives in the globals, so init and release are static
 * and need no instance. User data has to be loaded before the language check, which reads it.
 */
#include "Shell/GameEngine.h"

#include "Engine/Animation/AnimationMgr.h"
#include "Engine/GameFiles.h"
#include "Engine/Layer/LayerMgr.h"
#include "Engine/Localization/LocalizedString.h"
#include "Engine/Message/GameMessage.h"
#include "Engine/Platforms/PlatformUtils.h"
#include "Engine/Sound/GameSound.h"
#include "Engine/Sound/SoundMgr.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Message/HandlerMessage.h"
#include "Framework/Message/Subject.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Game/Controller/GameInput.h"
#include "Game/View/GameScreens.h"
#include "Model/World.h"
#include "Shell/GameClient.h"
#include "Stage/base/Log.h"

std::unique_ptr<GameEngine> g_engine;

namespace {

void created(const char* service) {
    STAGE_LOG(stage::LogLevel::Debug, "start-up: created %s", service);
}

}  // namespace

std::unique_ptr<GameEngine> GameEngine::create() {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GameEngine>(new GameEngine());
}

void GameEngine::init(stage::KeyValueStore* settingsStore) {
    g_timer = AsyncTimer<long double>::create();
    created("g_timer");
    g_observers = Subject::create();
    created("g_observers");
    // The queue keeps the sink alive; nothing else holds it.
    g_handlerMsg = HandlerMessage::create(GameMessage::create());
    created("g_handlerMsg");
    g_soundMgr = SoundMgr::create();
    created("g_soundMgr");
    g_gameSound = GameSound::create();
    // g_feedback is given the same object, so it must be set again whenever g_gameSound is
    // replaced.
    g_feedback = g_gameSound.get();
    created("g_gameSound");
    GameScreens::install();
    g_layerMgr = LayerMgr::create();
    g_uiEvents = g_layerMgr.get();
    created("g_layerMgr");
    g_userInfo = UserInfo::create(settingsStore);
    g_userInfo->setLocalData();
    g_userInfo->toJson();
    created("g_userInfo");
    g_logic = World::create();
    created("g_logic");
    g_animationMgr = std::make_unique<AnimationMgr>();
    g_animationMgr->preLoadAnimations(resource);
    created("g_animationMgr");

    LocalizedString::loadFile("res/Localized_vi");
    LocalizedString::loadFile("res/Localized_en");

    // Only a run that has never chosen a language asks the system; a stored choice stays.
    if (g_userInfo->languageGame == -1) {
        g_userInfo->languageGame = PlatformUtils::getSystemLanguage();
        // Stored at once, so that the next run starts from this value rather than -1.
        g_userInfo->saveUserData();
    }
}

void GameEngine::release() {
    // When this drops the last reference, the client's destructor unschedules the frame update,
    // which would otherwise call services that are gone.
    g_game.reset();
    g_animationMgr.reset();
    g_logic.reset();
    g_userInfo.reset();
    g_layerMgr.reset();
    g_gameSound.reset();
    g_soundMgr.reset();
    g_handlerMsg.reset();
    g_observers.reset();
    g_timer.reset();
    g_engine.reset();
    // This singleton has no owning global to drop here, so it is cleared in place.
    GameInput::getInstance()->reset();
}
