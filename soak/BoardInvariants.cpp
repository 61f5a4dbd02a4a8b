/*
 * Checks a running game's level, score and board once a frame and keeps the first twenty breaches
 * as text. The board check works out which cells the current piece and its ghost must fill, then
 * walks the whole grid and compares each cell with that. The last score and the length of the
 * current wait carry over between frames, so they must be reset when a game begins, or a score
 * back at 0 would count as a fall.
 */
#include "soak/BoardInvariants.h"

#include <set>

#include "Model/Grid.h"
#include "Model/Utility.h"
#include "Model/World.h"

namespace {

// The four cells of kind `type` in `rotation` with its pivot at `id`.
std::set<int> shapeCells(int id, int type, int rotation) {
    std::set<int> cells;
    for (const int offset : (*Utility::getShapeBrick(type))[rotation]) cells.insert(id + offset);
    return cells;
}

}  // namespace

// The failures gathered so far are kept.
void BoardInvariants::newGame() {
    _lastScore = 0;
    _framesWithoutPiece = 0;
}

void BoardInvariants::fail(int64_t frame, const std::string& what) {
    // A broken board stays broken: the first few lines say all there is to say.
    if (_failures.size() < 20) _failures.push_back("frame " + std::to_string(frame) + ": " + what);
}

void BoardInvariants::check(const World& world, int64_t frame) {
    checkCells(world, frame);
    if (world.getLevel() < 1 || world.getLevel() > 15)
        fail(frame, "level " + std::to_string(world.getLevel()) + " outside 1..15");
    if (world.getScore() < _lastScore)
        fail(frame,
             "score fell from " + std::to_string(_lastScore) + " to " + std::to_string(world.getScore()));
    _lastScore = world.getScore();

    const bool waiting = world.getGameState() == World::STATE_PLAYING && !world.getLogic().getBrick().valid();
    _framesWithoutPiece = waiting ? _framesWithoutPiece + 1 : 0;
    // Equality makes a hang count once: with MAX_WAIT_FRAMES at 360 the line is added on the 361st
    // waiting frame in a row and not on those after it.
    if (_framesWithoutPiece == MAX_WAIT_FRAMES + 1)
        fail(frame, "playing without a piece for more than " + std::to_string(MAX_WAIT_FRAMES / 60) + " s");
}

void BoardInvariants::checkCells(const World& world, int64_t frame) {
    const Grid& grid = world.getLogic().getGrid();
    const Brick& brick = world.getLogic().getBrick();
    const bool piece = brick.valid() && world.getGameState() != World::STATE_IDLE;
    std::set<int> pieceCells, ghostCells;
    if (piece) {
        pieceCells = shapeCells(brick.id, brick.type, brick.rotation);
        const int ghost = grid.ghostId();
        // A negative id means no ghost; the set then stays empty and any ghost cell on the board
        // is reported.
        if (ghost >= 0) {
            if (Utility::getCoordinates(ghost).row < Utility::getCoordinates(brick.id).row)
                fail(frame,
                     "ghost at " + std::to_string(ghost) + " above the piece at " + std::to_string(brick.id));
            for (const int id : shapeCells(ghost, brick.type, brick.rotation)) {
                // Where the two overlap the piece wins, for example when it hangs one row above
                // its landing place.
                if (!pieceCells.count(id)) ghostCells.insert(id);
            }
        }
    }
    for (int row = 0; row < Utility::ROWS; ++row) {
        for (int col = 0; col < Utility::COLUMNS; ++col) {
            const int id = Utility::getId(row, col);
            const Piece& cell = grid.cell(id);
            const std::string where = "cell " + std::to_string(id) + " (row " + std::to_string(row) +
                                      ", column " + std::to_string(col) + ") ";
            const bool wall = col == 0 || col == Utility::COLUMNS - 1;
            // One comparison finds both a gap in the side columns and a wall inside the field.
            if (wall != (cell.type == Piece::WALL)) {
                fail(frame, where + (wall ? "lost its wall" : "holds a wall"));
                continue;
            }
            if (wall) continue;
            if (pieceCells.count(id)) {
                // The serial matters too: a locked cell of the same kind would pass a test of the
                // kind alone.
                if (cell.type != brick.type || cell.serial != brick.serial)
                    fail(frame,
                         where + "should hold the current piece, holds kind " + std::to_string(cell.type));
            } else if (ghostCells.count(id)) {
                if (cell.type != Piece::GHOST)
                    fail(frame, where + "should hold the ghost, holds kind " + std::to_string(cell.type));
            } else if (cell.type == Piece::GHOST) {
                fail(frame, where + "holds a ghost cell away from the ghost");
            } else if (cell.type != Piece::EMPTY && (cell.type < 0 || cell.type > 6)) {
                fail(frame, where + "holds unknown kind " + std::to_string(cell.type));
            } else if (piece && cell.type != Piece::EMPTY && cell.serial == brick.serial) {
                fail(frame, where + "holds a stray cell of the current piece");
            }
        }
    }
}
