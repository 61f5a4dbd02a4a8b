#pragma once

#include <memory>

#include "Model/Brick.h"
#include "Model/Grid.h"
#include "Model/TSpinType.h"

/// The current-piece controller: owns the board and the one falling piece, and makes every change
/// to them that the game-state machine asks for. No timing, no scoring.
///
/// While a piece is current, it and its ghost are drawn in the board except during an action:
/// each action erases the piece, tries the move and draws it back, because the board's placement
/// tests do not exclude the piece's own cells.
class GameLogic {
public:
    /// A controller with a new board and no current piece.
    static std::unique_ptr<GameLogic> create();

    /// Empties the board; no current piece.
    void init();
    /// Makes {id, type, rotation 0, serial} the current piece without drawing it.
    void initBrick(int id, int type, int serial);
    /// Writes the current piece and its ghost into the board.
    void drawBrick();
    /// Performs one `GameAction` (move right, left, down, hard drop or rotate) on the current piece; false,
    /// with the piece unchanged, when it was not possible, when there is no current piece or for any other
    /// action.
    bool doAction(int action);
    bool canMoveDown() const { return _brick.canMoveDown(_grid); }
    /// Locks the current piece where it is drawn: removes the full rows (`rows` = how many) and,
    /// when some were, gives in `tspin` how the piece sat in its slot as it locked, before the
    /// rows went (otherwise `tspin` is left as the caller set it). Afterwards there is no current
    /// piece.
    void lockBrick(int& rows, int& tspin);
    /// Takes the current piece off the board for the hold and returns its kind, or -1 without a
    /// current piece. The brick itself is kept until the caller replaces it.
    int holdBrick();
    /// True when a block lies in row 2 at column 4, 5 or 6, where the next piece would enter.
    bool gameOver() const;
    /// True when a piece of kind `type` would find its cells free at `id` in rotation 0.
    bool canPlace(int id, int type) const { return _grid->valid(id, type, 0); }
    /// Occupied rows counted from the bottom.
    int getHeight() const { return _grid->height(); }

    /// The current piece; all fields -1 for none.
    const Brick& getBrick() const { return _brick; }
    /// The board, read-only: the game changes it only through the operations above.
    const Grid& getGrid() const { return *_grid; }
    /// The board for tests and benchmarks that lay out cells before they play; never for the game.
    Grid& gridForTests() { return *_grid; }

private:
    GameLogic();

    std::shared_ptr<Grid> _grid;
    Brick _brick{-1, -1, 0, 0};
};
