// What the web page calls in the game (app/web/late-files.js), by the C names it exports.
#include <emscripten.h>

#include "Engine/Sound/GameSound.h"

extern "C" {

/// A file the page fetched after the start is now in the game's file system: the music tracks are
/// the only such files.
EMSCRIPTEN_KEEPALIVE void vantor_late_file_arrived() {
    if (g_gameSound) g_gameSound->musicArrived();
}
}
