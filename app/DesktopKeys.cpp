/*
 * Turns SDL keyboard and game-controller events into GameKey presses and releases on a KeyBindings
 * object. An event watch, installed for the lifetime of the object, passes events to handle(),
 * which sends controller events to handleController() and deals with focus loss and the keyboard
 * itself. Mapped input from both devices ends in press(), where presses are dropped during text
 * input but releases still go through. The open controllers are kept by instance id, while a
 * single stick side is shared by them all.
 */
#include "app/DesktopKeys.h"

#include <SDL.h>

#include <optional>

#include "Stage/core/Engine.h"

namespace {

// An empty result means the key has no game meaning, and the caller then ignores the event.
std::optional<GameKey> gameKeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT:
            return GameKey::Left;
        case SDLK_RIGHT:
            return GameKey::Right;
        case SDLK_UP:
            return GameKey::Up;
        case SDLK_DOWN:
            return GameKey::Down;
        case SDLK_SPACE:
            return GameKey::Space;
        case SDLK_c:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return GameKey::C;
        case SDLK_p:
            return GameKey::P;
        default:
            return std::nullopt;
    }
}

void toggleFullScreen(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return;
    // SDL's desktop full-screen flag includes the plain full-screen bit, so either kind counts as
    // full here and is switched back to a window.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        SDL_Log("vantor: full screen is not available: %s", SDL_GetError());
}

// The d-pad's up direction gives Space, as B does; Up comes from A.
std::optional<GameKey> gameKeyOf(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GameKey::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GameKey::Right;
        case SDL_CONTROLLER_BUTTON_A:
            return GameKey::Up;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GameKey::Space;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GameKey::Down;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GameKey::C;
        case SDL_CONTROLLER_BUTTON_START:
            return GameKey::P;
        default:
            return std::nullopt;
    }
}

}  // namespace

DesktopKeys::DesktopKeys(KeyBindings& bindings) : _bindings(bindings) {
    // SDL runs a watch as an event is added to the queue, so it has to be in place before the
    // controller subsystem starts and announces the devices already plugged in.
    SDL_AddEventWatch(&DesktopKeys::watch, this);
    // Controllers plugged in already are announced as added, as later ones are.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_Log("vantor: no game controllers: %s", SDL_GetError());
}

DesktopKeys::~DesktopKeys() {
    // The watch goes first, so that no event reaches the object while it is torn down; the
    // controllers are closed while their subsystem is still running.
    SDL_DelEventWatch(&DesktopKeys::watch, this);
    for (const auto& [id, controller] : _controllers) SDL_GameControllerClose(controller);
    _controllers.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int DesktopKeys::watch(void* self, SDL_Event* event) {
    static_cast<DesktopKeys*>(self)->handle(*event);
    // The event stays in the queue for the backend.
    return 1;
}

void DesktopKeys::handle(const SDL_Event& event) {
    if (event.type >= SDL_CONTROLLERAXISMOTION && event.type <= SDL_CONTROLLERDEVICEREMAPPED) {
        handleController(event);
        return;
    }
    // A key or button let go in another window, or on a controller pulled out, never says so
    // here: nothing may go on repeating.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        _bindings.releaseAll();
        return;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    const SDL_Keycode code = event.key.keysym.sym;
    if (code == SDLK_F11) {
        // Holding F11 toggles once, since repeats are skipped. This path bypasses press(), so it
        // works during text input too.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) toggleFullScreen(event.key.windowID);
        return;
    }
    const std::optional<GameKey> key = gameKeyOf(code);
    if (!key) return;
    // The system's auto-repeat is dropped: a held key is one press until its release.
    if (event.type == SDL_KEYDOWN && event.key.repeat != 0) return;
    press(*key, event.type == SDL_KEYDOWN);
}

void DesktopKeys::handleController(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // An added event carries a device index, a removed event an instance id. The map uses
            // the instance id so that removal can find its entry.
            const int id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
            if (_controllers.count(id)) return;
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                _controllers[id] = controller;
            } else {
                SDL_Log("vantor: the game controller could not be opened: %s", SDL_GetError());
            }
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = _controllers.find(event.cdevice.which);
            if (found == _controllers.end()) return;
            SDL_GameControllerClose(found->second);
            _controllers.erase(found);
            // With the side back at 0, the next lean past the press point counts as a change and
            // is pressed anew.
            _stick = 0;
            _bindings.releaseAll();
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            const auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
            if (button == SDL_CONTROLLER_BUTTON_BACK) {
                // As the phone's back key, reported when released.
                if (!down)
                    stage::Engine::instance().eventDispatcher().dispatchKeyReleased(stage::KeyCode::Back);
                return;
            }
            if (const std::optional<GameKey> key = gameKeyOf(button)) press(*key, down);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return;
            // Between the two thresholds the old side stays. After a lean to the right (1), easing
            // back to just under STICK_PRESS still gives 1, and only a value below STICK_RELEASE
            // gives 0.
            const int value = event.caxis.value;
            // Leaning past the press point holds a side; it lets go only well back towards the middle.
            const int side = value <= -STICK_PRESS                             ? -1
                             : value >= STICK_PRESS                            ? 1
                             : value > -STICK_RELEASE && value < STICK_RELEASE ? 0
                                                                               : _stick;
            if (side == _stick) return;
            // The old side is released before the new one is pressed: a jump from 1 to -1 sends
            // Right up, then Left down, so both are never held by the stick at once.
            if (_stick != 0) press(_stick < 0 ? GameKey::Left : GameKey::Right, false);
            _stick = side;
            if (_stick != 0) press(_stick < 0 ? GameKey::Left : GameKey::Right, true);
            return;
        }
        default:
            return;
    }
}

void DesktopKeys::press(GameKey key, bool down) {
    // Releases always count: a key held as a text field opened must not stay held.
    if (down && SDL_IsTextInputActive()) return;
    if (down) {
        _bindings.keyDown(key);
    } else {
        _bindings.keyUp(key);
    }
}
