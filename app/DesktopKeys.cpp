#include "app/DesktopKeys.h"

#include <SDL.h>

#include <optional>

namespace {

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
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        SDL_Log("vantor: full screen is not available: %s", SDL_GetError());
}

}  // namespace

DesktopKeys::DesktopKeys(KeyBindings& bindings) : _bindings(bindings) {
    SDL_AddEventWatch(&DesktopKeys::watch, this);
}

DesktopKeys::~DesktopKeys() {
    SDL_DelEventWatch(&DesktopKeys::watch, this);
}

int DesktopKeys::watch(void* self, SDL_Event* event) {
    static_cast<DesktopKeys*>(self)->handle(*event);
    // The event stays in the queue for the backend.
    return 1;
}

void DesktopKeys::handle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    const SDL_Keycode code = event.key.keysym.sym;
    if (code == SDLK_F11) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) toggleFullScreen(event.key.windowID);
        return;
    }
    if (SDL_IsTextInputActive()) return;
    const std::optional<GameKey> key = gameKeyOf(code);
    if (!key) return;
    if (event.type == SDL_KEYDOWN) {
        _bindings.keyDown(*key, event.key.repeat != 0);
    } else {
        _bindings.keyUp(*key);
    }
}
