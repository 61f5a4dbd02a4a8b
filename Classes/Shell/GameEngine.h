#pragma once

#include <memory>

namespace stage {
class KeyValueStore;
}

/// The bootstrapper of the game's global services. It has no state: `init` creates every global
/// service in a fixed order, each replacing what its owner held. Later services use earlier ones.
class GameEngine {
public:
    static std::unique_ptr<GameEngine> create();

    /// Creates, in this order: `g_timer` (its clock starts now), `g_observers`, the message sink
    /// with `g_handlerMsg`, `g_soundMgr`, `g_gameSound`, `g_layerMgr`, `g_userInfo` (loaded from
    /// `settingsStore`, or the engine's store when null), `g_logic`, `g_animationMgr` (the logo
    /// animation registered); then loads the Vietnamese and English text tables and, on the first
    /// run (no language stored), stores the system's language. Each step is logged at debug level.
    static void init(stage::KeyValueStore* settingsStore = nullptr);
    /// Lets go of the client `g_game`, then of every service `init` created, newest first, then of
    /// `g_engine`, and clears the gesture controller. The screens must be off stage already: they
    /// call these services as they go. Safe when some or all were never made.
    static void release();

private:
    GameEngine() = default;
};

/// The bootstrapper's owner slot; start-up does not depend on an instance.
extern std::unique_ptr<GameEngine> g_engine;
