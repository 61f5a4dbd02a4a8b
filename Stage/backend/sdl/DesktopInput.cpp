/*
 * Sorts SDL events by type and passes them on as touches, key releases or text edits. Pointer
 * events take their position through a letterbox fetched anew for each event, and a touch is
 * remembered from an accepted press until its release. That record decides whether later moves and
 * releases count, and it gives cancelTouches the last places to report. Key presses matter only to
 * an open text field, while key releases go to the dispatcher.
 */
#include "Stage/backend/sdl/DesktopInput.h"

#include <SDL.h>

#include "Stage/input/EventDispatcher.h"
#include "Stage/ui/TextInput.h"

namespace stage {
namespace {

KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::ArrowLeft;
        case SDLK_RIGHT:
            return KeyCode::ArrowRight;
        case SDLK_UP:
            return KeyCode::ArrowUp;
        case SDLK_DOWN:
            return KeyCode::ArrowDown;
        default:
            return KeyCode::None;
    }
}

// A device whose type SDL cannot tell is not a touchpad here, so its fingers count as touches.
bool isTouchpad(SDL_TouchID device) {
    const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(device);
    return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

}  // namespace

// The dispatcher is kept by reference and must outlive this object. The letterbox source must hold
// a callable, since an empty std::function throws when called.
DesktopInput::DesktopInput(EventDispatcher& dispatcher, LetterboxSource letterbox)
    : _dispatcher(dispatcher), _letterbox(std::move(letterbox)) {}

// Keep these types the same as the cases in `handle`, or the two will disagree about an event.
bool DesktopInput::isInput(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return true;
        default:
            return false;
    }
}

bool DesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch screen's finger, already heard as a finger.
            if (event.button.which != SDL_TOUCH_MOUSEID) handleMouse(event);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) handleMouse(event);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // The mouse, already heard as the mouse; and a touchpad's fingers, which move the pointer
            // and have no place on the screen.
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID && !isTouchpad(event.tfinger.touchId)) {
                handleFinger(event);
            }
            return true;
        case SDL_KEYDOWN:
            handleKeyPress(event);
            return true;
        case SDL_KEYUP:
            handleKeyRelease(event);
            return true;
        // Printable characters arrive here already composed as UTF-8, so handleKeyPress deals only
        // with keys that produce no text.
        case SDL_TEXTINPUT:
            TextInput::instance().insertText(event.text.text);
            return true;
        default:
            return false;
    }
}

void DesktopInput::handleMouse(const SDL_Event& event) {
    const Letterbox letterbox = _letterbox();
    if (event.type == SDL_MOUSEMOTION) {
        // Drops hovering, and also a drag whose press was turned down in a bar.
        if (!_mouseDown) return;
        _mouseLocation =
            letterbox.toDesign(Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        _dispatcher.dispatchTouchMoved(kMouseTouchId, _mouseLocation);
        return;
    }
    // Motion has returned by now, so reading the union's button member is valid.
    if (event.button.button != SDL_BUTTON_LEFT) return;
    const Vec2 windowPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (_mouseDown || !letterbox.isOnViewport(windowPoint)) return;
        _mouseDown = true;
        _mouseLocation = letterbox.toDesign(windowPoint);
        _dispatcher.dispatchTouchBegan(kMouseTouchId, _mouseLocation);
    } else if (_mouseDown) {
        // Cleared before the dispatch, so a listener that calls cancelTouches cannot end this
        // touch a second time. A release over a bar still ends the touch.
        _mouseDown = false;
        _mouseLocation = letterbox.toDesign(windowPoint);
        _dispatcher.dispatchTouchEnded(kMouseTouchId, _mouseLocation);
    }
}

void DesktopInput::handleFinger(const SDL_Event& event) {
    const Letterbox letterbox = _letterbox();
    // Finger positions come as fractions of the window.
    const Size& window = letterbox.windowPoints();
    // For example, x = 0.5 in a window 450 points wide gives 225.
    const Vec2 windowPoint(event.tfinger.x * window.width, event.tfinger.y * window.height);
    const auto found = _fingers.find(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (found != _fingers.end() || !letterbox.isOnViewport(windowPoint)) return;
        const Finger finger{freeFingerId(), letterbox.toDesign(windowPoint)};
        _fingers.emplace(event.tfinger.fingerId, finger);
        _dispatcher.dispatchTouchBegan(finger.id, finger.location);
        return;
    }
    // A finger that went down in a bar has no entry, so its moves and its lift are dropped, even
    // if it slides onto the viewport.
    if (found == _fingers.end()) return;
    Finger& finger = found->second;
    finger.location = letterbox.toDesign(windowPoint);
    if (event.type == SDL_FINGERMOTION) {
        _dispatcher.dispatchTouchMoved(finger.id, finger.location);
    } else {
        // Copied because the erase destroys the entry that `finger` refers to. Erasing first also
        // frees the id before listeners hear of the end.
        const Finger lifted = finger;
        _fingers.erase(found);
        _dispatcher.dispatchTouchEnded(lifted.id, lifted.location);
    }
}

void DesktopInput::handleKeyPress(const SDL_Event& event) {
    TextInput& text = TextInput::instance();
    if (!text.isKeyboardOpen()) return;
    // Presses, repeats included, as a held Backspace goes on deleting.
    switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            text.deleteBackward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            text.insertText("\n");
            break;
        default:
            break;
    }
}

// Does not ask whether a text field is open: Return then inserts a newline on press and still
// reports Enter on release.
void DesktopInput::handleKeyRelease(const SDL_Event& event) {
    const KeyCode code = keyCodeOf(event.key.keysym.sym);
    if (code != KeyCode::None) _dispatcher.dispatchKeyReleased(code);
}

void DesktopInput::cancelTouches() {
    if (_mouseDown) {
        _mouseDown = false;
        _dispatcher.dispatchTouchCancelled(kMouseTouchId, _mouseLocation);
    }
    // Moved into a local so that listeners can change `_fingers` without disturbing the loop.
    // Fingers still on the glass are unknown afterwards, and stay silent until they press again.
    const auto fingers = std::move(_fingers);
    // A moved-from map is valid but not guaranteed empty.
    _fingers.clear();
    for (const auto& [sdlId, finger] : fingers)
        _dispatcher.dispatchTouchCancelled(finger.id, finger.location);
}

int DesktopInput::freeFingerId() const {
    // With ids 1 and 3 held, this returns 2. The loop ends because finitely many fingers cannot
    // hold every id.
    for (int id = kMouseTouchId + 1;; ++id) {
        bool taken = false;
        for (const auto& [sdlId, finger] : _fingers) taken = taken || finger.id == id;
        if (!taken) return id;
    }
}

}  // namespace stage
