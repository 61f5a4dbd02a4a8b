#pragma once

#include "app/KeyBindings.h"

union SDL_Event;

/// The desktop keyboard for the game: arrows, Space, C or Shift and P go to `KeyBindings` (which
/// repeats a held Left or Right itself: the system's repeats are dropped), F11 switches the window
/// to and from full screen. It watches SDL's events as they arrive, beside the desktop backend's
/// own handling (which gives Escape to the game as the back key), and ignores the game keys while
/// a text field holds the keyboard. One at a time, on the main thread; it stops watching when
/// destroyed.
class DesktopKeys {
public:
    /// `bindings` outlives it.
    explicit DesktopKeys(KeyBindings& bindings);
    ~DesktopKeys();
    DesktopKeys(const DesktopKeys&) = delete;
    DesktopKeys& operator=(const DesktopKeys&) = delete;

private:
    static int watch(void* self, SDL_Event* event);
    void handle(const SDL_Event& event);

    KeyBindings& _bindings;
};
