#pragma once

#include <map>

#include "app/KeyBindings.h"

union SDL_Event;
struct _SDL_GameController;

/// The desktop's keyboard and game controllers for the game, through `KeyBindings` (which repeats
/// a held Left or Right itself: the system's key repeats are dropped).
///
/// Keys: arrows, Space, C or Shift and P; F11 switches the window to and from full screen.
/// Controllers (SDL's game-controller mappings), plugged in before or during the game: the d-pad
/// or the left stick moves, A turns, B or the d-pad's up drops, the d-pad's down soft-drops while
/// held, a shoulder button holds, Start pauses, Back is the back key.
///
/// It watches SDL's events as they arrive, beside the desktop backend's own handling (which gives
/// Escape to the game as the back key), and ignores the game keys pressed while a text field
/// holds the keyboard; when the window loses the keyboard or a controller goes, every held key
/// comes up. One at a time, on the main thread; it stops watching and closes the controllers when
/// destroyed.
class DesktopKeys {
public:
    /// How far the left stick must lean (of 32767) to move, and how far back to let go.
    static constexpr int STICK_PRESS = 16000;
    static constexpr int STICK_RELEASE = 8000;

    /// `bindings` outlives it.
    explicit DesktopKeys(KeyBindings& bindings);
    ~DesktopKeys();
    DesktopKeys(const DesktopKeys&) = delete;
    DesktopKeys& operator=(const DesktopKeys&) = delete;

    /// Controllers open now.
    size_t controllerCount() const { return _controllers.size(); }

private:
    static int watch(void* self, SDL_Event* event);
    void handle(const SDL_Event& event);
    void handleController(const SDL_Event& event);
    void press(GameKey key, bool down);

    KeyBindings& _bindings;
    /// By joystick instance id.
    std::map<int, _SDL_GameController*> _controllers;
    /// The side the left stick leans to, if any.
    int _stick = 0;
};
