/*
 * Turns the first launch into a running game: the global services are built first, then a
 * scheduler callback drives them frame by frame. A later launch finds the flag set, skips both
 * steps and goes straight to the scene. The callback captures a bare pointer to the client, so the
 * destructor has to unschedule it.
 */
#include "Shell/GameClient.h"

#include "Engine/Layer/LayerMgr.h"
#include "Framework/Message/HandlerMessage.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Game/Controller/GameInput.h"
#include "Model/World.h"
#include "Shell/GameEngine.h"
#include "Stage/core/Engine.h"
#include "Stage/host/Device.h"

stage::RefPtr<GameClient> g_game;

namespace {

constexpr float kFrameInterval = 1.0f / 60.0f;

}  // namespace

GameClient* GameClient::create(stage::KeyValueStore* settingsStore) {
    auto* client = new GameClient(settingsStore);
    client->autorelease();
    return client;
}

GameClient::~GameClient() {
    stage::Engine::instance().scheduler().unschedule(this);
}

bool GameClient::launch() {
    stage::Device::instance().setKeepScreenOn(true);
    if (!_initialized) {
        _initialized = true;
        g_engine = GameEngine::create();
        GameEngine::init(_settingsStore);
        // Scheduled only after init has returned, because update uses the service globals without
        // null checks.
        stage::Engine::instance().scheduler().schedule(
            this, [this](float dt) { update(dt); }, kFrameInterval, false);
    }
    g_layerMgr->runGameScene();
    return true;
}

void GameClient::update(float dt) {
    if (!_initialized) return;
    // Due timer callbacks are queued here and run after every update of this frame.
    g_timer->tick();
    g_handlerMsg->update(dt);
    GameInput::getInstance()->update(dt);
    g_logic->gameLoop(dt);
    g_layerMgr->update(dt);
}
