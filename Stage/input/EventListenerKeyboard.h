#pragma once

#include <functional>

#include "Stage/input/EventListener.h"
#include "Stage/input/KeyCode.h"

namespace stage {

/// Key callbacks. Every listener on stage hears each key, front-most first; keys are not claimed.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    /// Called when a key is released (the phone's back key reports only its release).
    std::function<void(KeyCode)> onKeyReleased;
};

}  // namespace stage
