#pragma once

#include "Framework/Message/Payload.h"

/// Hears everything that passes through the game model, in the order it happens: each command
/// `World::gameStep` receives, before it runs (so the events it causes come after it), and each UI
/// event the model posts, before the screens get it. The automation mode's trace is one; the game
/// itself installs none. At most one is installed at a time; it is not owned.
class ModelObserver {
public:
    virtual ~ModelObserver() = default;
    virtual void onCommand(int command, const Payload& payload) = 0;
    virtual void onUIEvent(int event, const Payload& payload) = 0;

    /// `observer` hears from now on; null for none.
    static void install(ModelObserver* observer);
    static ModelObserver* installed();

    /// How the model posts every UI event: the observer first, then `g_uiEvents->updateUI` (the screen
    /// manager).
    static void postUIEvent(int event, Payload data);
};
