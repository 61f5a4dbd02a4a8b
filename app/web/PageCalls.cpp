// What the web page calls in the game (app/web/late-files.js, and the web benchmark), by the C names
// it exports.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "Engine/Sound/GameSound.h"
#include "Model/Utility.h"
#include "Model/World.h"

extern "C" {

/// A file the page fetched after the start is now in the game's file system: the music tracks are
/// the only such files.
EMSCRIPTEN_KEEPALIVE void vantor_late_file_arrived() {
    if (g_gameSound) g_gameSound->musicArrived();
}

/// The game as a player sees it, for a page's script that plays by touches (the web benchmark):
/// six ints, the game's state (World::STATE_*), whether the falling piece takes touches, the
/// pieces dealt, the level, the score (capped at INT_MAX) and the leftmost board column of the
/// falling piece (1..10; -1 with none). All -1 before the game's model exists. Read only: it
/// changes nothing, and costs nothing unless called.
EMSCRIPTEN_KEEPALIVE const int* vantor_game_state() {
    static std::array<int, 6> state;
    state.fill(-1);
    if (!g_logic) return state.data();
    const World& world = *g_logic;
    state[0] = world.getGameState();
    state[1] = world.canTouch() ? 1 : 0;
    state[2] = world.getPieceCount();
    state[3] = world.getLevel();
    state[4] = static_cast<int>(std::min<int64_t>(world.getScore(), std::numeric_limits<int>::max()));
    const Brick& brick = world.getLogic().getBrick();
    if (const BrickShape* shape = brick.valid() ? Utility::getShapeBrick(brick.type) : nullptr) {
        for (const int offset : (*shape)[brick.rotation]) {
            const int column = (brick.id + offset) % Utility::COLUMNS;
            if (state[5] < 0 || column < state[5]) state[5] = column;
        }
    }
    return state.data();
}
}
