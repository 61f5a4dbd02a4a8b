/*
 * Picks a landing place by trying each one out: the current piece is lifted off a copy of the
 * board, dropped in every rotation and column that fits at the entry row, and the resulting board
 * is scored after its full rows are taken out. The highest score wins. Whether the piece can
 * travel to that column from where it is now is not considered.
 */
#include "soak/PlacingBot.h"

#include <array>

#include "Model/Grid.h"
#include "Model/Utility.h"
#include "Model/World.h"

namespace {

// A playfield cell of `grid` taken by a block; the ghost does not count.
bool taken(const Grid& grid, int row, int col) {
    const int type = grid.cell(Utility::getId(row, col)).type;
    return type >= 0 && type != Piece::GHOST;
}

// The value of the board once a piece of `type` in `rotation` has landed at pivot `id`.
int placementValue(const Grid& board, int id, int type, int rotation) {
    std::array<std::array<bool, 12>, Utility::ROWS> cells{};
    for (int row = 0; row < Utility::ROWS; ++row) {
        for (int col = 1; col <= 10; ++col) cells[row][col] = taken(board, row, col);
    }
    for (const int offset : (*Utility::getShapeBrick(type))[rotation]) {
        const Coordinates at = Utility::getCoordinates(id + offset);
        cells[at.row][at.col] = true;
    }
    int cleared = 0;
    std::array<std::array<bool, 12>, Utility::ROWS> kept{};
    int into = Utility::ROWS - 1;
    for (int row = Utility::ROWS - 1; row >= 0; --row) {
        bool full = true;
        for (int col = 1; col <= 10; ++col) full = full && cells[row][col];
        if (full) {
            ++cleared;
            continue;
        }
        // Full rows are skipped, so the rows above them sink; with two cleared, the top two rows
        // stay empty.
        kept[into--] = cells[row];
    }
    int heightSum = 0;
    int holes = 0;
    int bumps = 0;
    int previous = -1;
    for (int col = 1; col <= 10; ++col) {
        int height = 0;
        for (int row = 0; row < Utility::ROWS; ++row) {
            if (kept[row][col]) {
                if (height == 0) height = Utility::ROWS - row;
            } else if (height > 0) {
                ++holes;
            }
        }
        heightSum += height;
        if (previous >= 0) bumps += height > previous ? height - previous : previous - height;
        previous = height;
    }
    // Four cells side by side on an empty floor, away from the walls, give a height sum of 4 and 2
    // bumps: -204 - 36 = -240.
    return 76 * cleared - 51 * heightSum - 36 * holes - 18 * bumps;
}

}  // namespace

PlacingBot::Placement PlacingBot::choosePlacement(const World& world) {
    Grid board = world.getLogic().getGrid().clone();
    const Brick& brick = world.getLogic().getBrick();
    // Otherwise the piece's own cells would count as obstacles and as part of the stack.
    board.cleanBrick(brick);
    Placement best;
    bool found = false;
    int bestValue = 0;
    for (int rotation = 0; rotation < 4; ++rotation) {
        for (int col = 1; col <= 10; ++col) {
            const int entry = Utility::getId(1, col);
            if (!board.valid(entry, brick.type, rotation)) continue;
            const int landing = board.landingId(entry, brick.type, rotation);
            const int value = placementValue(board, landing >= 0 ? landing : entry, brick.type, rotation);
            // Scores can be negative, so the first fit is taken whatever its value; on a tie the
            // earlier choice stays.
            if (!found || value > bestValue) {
                best = {rotation, col};
                bestValue = value;
                found = true;
            }
        }
    }
    return best;
}
