#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Stage/backend/sdl/Letterbox.h"

union SDL_Event;

namespace stage {

class EventDispatcher;

/// Turns the window's mouse, touch and key events into the dispatcher's touches and keys.
///
/// The left mouse button is finger 0: press, drag and release. Touch screens' fingers get the ids
/// 1, 2, ... while they are down; touchpads are left to move the pointer, and the mouse events SDL
/// makes up from touches (and the touches it makes up from the mouse) are ignored, so one finger is
/// never heard twice. A press in a letterbox bar starts no touch. Escape and the Android back key
/// are the back key. While a text field holds the keyboard, typed text goes to it, Backspace
/// deletes and Return ends the editing. Main thread only.
class DesktopInput {
public:
    /// The window's current letterbox, asked for at every event (the window may have been resized).
    using LetterboxSource = std::function<Letterbox()>;

    DesktopInput(EventDispatcher& dispatcher, LetterboxSource letterbox);

    /// True when `event` was an input event this class handles (whether or not it led anywhere).
    bool handle(const SDL_Event& event);
    /// Whether `event` is one `handle` takes.
    static bool isInput(const SDL_Event& event);
    /// Ends every touch that is down as cancelled, at its last place (the window lost the user).
    void cancelTouches();

    /// The touches down now, the mouse included.
    size_t activeTouchCount() const { return _fingers.size() + (_mouseDown ? 1 : 0); }

private:
    static constexpr int kMouseTouchId = 0;

    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleKeyPress(const SDL_Event& event);
    void handleKeyRelease(const SDL_Event& event);
    /// The lowest touch id above the mouse's that no finger holds.
    int freeFingerId() const;

    struct Finger {
        int id;
        Vec2 location;
    };

    EventDispatcher& _dispatcher;
    LetterboxSource _letterbox;
    bool _mouseDown = false;
    Vec2 _mouseLocation;
    std::map<int64_t, Finger> _fingers;
};

}  // namespace stage
