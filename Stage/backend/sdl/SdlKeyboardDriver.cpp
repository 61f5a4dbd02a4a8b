/*
 * Starts and stops SDL's text input, whose state SDL itself keeps.
 */
#include "Stage/backend/sdl/SdlKeyboardDriver.h"

#include <SDL.h>

namespace stage {

void SdlKeyboardDriver::openKeyboard() {
    SDL_StartTextInput();
}

void SdlKeyboardDriver::closeKeyboard() {
    SDL_StopTextInput();
}

}  // namespace stage
