#pragma once

#include "app/KeyBindings.h"
#include "app/ScriptReader.h"

class BaseLayer;

namespace stage {
class VirtualClock;
}

/// Hands script lines to the running game, as the automation mode and a watched replay do:
/// touches and the back key to the engine's event dispatcher, game keys to `keys`, time steps to
/// `clock`, button taps to the centre of the button on the top-most screen.
class ScriptPlayer {
public:
    ScriptPlayer(KeyBindings& keys, stage::VirtualClock& clock) : _keys(keys), _clock(clock) {}

    /// False, after one line on standard error, when a button line names no button on the
    /// top-most screen.
    bool deliver(const ScriptStep& step);

    /// The screen a tap lands on first: the newest popup over the main screen, else the main
    /// screen; null before the main screen exists.
    static BaseLayer* topScreen();

private:
    bool tapButton(const ScriptStep& step);

    KeyBindings& _keys;
    stage::VirtualClock& _clock;
};
