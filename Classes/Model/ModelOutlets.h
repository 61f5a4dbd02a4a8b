#pragma once

#include <string>

#include "Framework/Message/Payload.h"

/// Where the game model's UI events go: the screen manager (`LayerMgr`) implements it. The model
/// knows nothing of screens; it only posts through `g_uiEvents`.
class IUIEvents {
public:
    /// An outlet that goes away stops being `g_uiEvents`.
    virtual ~IUIEvents();
    virtual void updateUI(int event, Payload data) = 0;
};

/// Where the model's effect sounds and short vibrations go: the sound facade (`GameSound`)
/// implements it. Both follow the user's sound-effects switch, which the implementer applies.
class IGameFeedback {
public:
    /// An outlet that goes away stops being `g_feedback`.
    virtual ~IGameFeedback();
    /// Plays `file` (a path under the resource folders, e.g. "sound/force-hit.mp3") once.
    virtual void playEffectSound(const std::string& file) = 0;
    /// One vibration of `seconds` (> 0).
    virtual void vibrate(float seconds) = 0;
};

/// The model's two outlets, not owned: set where `g_layerMgr` and `g_gameSound` are created
/// (`g_uiEvents = g_layerMgr.get()`, `g_feedback = g_gameSound.get()`); null until then.
extern IUIEvents* g_uiEvents;
extern IGameFeedback* g_feedback;
