#pragma once

#include "Stage/base/Ref.h"
#include "Stage/base/RefPtr.h"

namespace stage {
class KeyValueStore;
}

/// The game's client: it runs the one-time start-up and owns the 60 Hz frame update that drives
/// every game-side service. The global `g_game` holds it. Main thread only.
class GameClient : public stage::Ref {
public:
    /// A new client (autoreleased), not yet initialised. The settings record is read from
    /// `settingsStore`, or from the engine's store when null; a given store must outlive the run.
    static GameClient* create(stage::KeyValueStore* settingsStore = nullptr);
    /// Unschedules the frame update.
    ~GameClient() override;

    /// Keeps the screen on; the first time only, creates the global services (`GameEngine::init`)
    /// and schedules the frame update every 1/60 s; then starts the logo screen. True.
    bool launch();
    /// The frame update, `dt` seconds since the last one: `g_timer->tick()`, the message queue,
    /// the gesture controller, the game model's loop, the screen manager, in this order. Does
    /// nothing before the services exist.
    void update(float dt);
    /// The app's trips to the background and back need nothing of the client.
    void onBackground() {}
    void onForeground() {}

    bool isInitialized() const { return _initialized; }

private:
    explicit GameClient(stage::KeyValueStore* settingsStore) : _settingsStore(settingsStore) {}

    bool _initialized = false;
    stage::KeyValueStore* _settingsStore;
};

/// The running client; a later launch of the app keeps it (see `AppLauncher::onLaunch`).
extern stage::RefPtr<GameClient> g_game;
