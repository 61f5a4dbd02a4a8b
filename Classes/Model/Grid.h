#pragma once

#include <cassert>
#include <memory>
#include <utility>
#include <vector>

#include "Model/Brick.h"
#include "Model/Piece.h"
#include "Model/Row.h"
#include "Model/TSpinType.h"

/// The board: 24 rows of 12 cells holding the locked blocks, the current piece while it is drawn
/// and its ghost (the landing preview).
///
/// Ids and coordinates off the board count as occupied in every placement and free-cell test.
/// The board has no timing, levels or score. Held through a shared pointer: the current-piece
/// controller owns it and lends it to the piece operations.
class Grid {
public:
    /// A board with 24 fresh rows and no ghost.
    static std::shared_ptr<Grid> create();

    /// Discards every row and builds 24 fresh ones; the ghost id is kept until the next draw.
    void init();

    /// The cell at `id` (0..287), read-only and without logging: the board view's repaint reads
    /// every cell on each change.
    const Piece& cell(int id) const {
        assert(Utility::validId(id) && "board cell ids run from 0 to 287");
        const Coordinates position = Utility::getCoordinates(id);
        return at(position.row, position.col);
    }
    /// Row `rowFromBottom` (0..23, 0 the bottom row, as cell ids count rows), read-only: the board
    /// view compares the board with its painted copy a row at a time. Valid until rows are removed
    /// or the board is built again.
    const Row& row(int rowFromBottom) const {
        assert(rowFromBottom >= 0 && rowFromBottom < Utility::ROWS && "board rows run from 0 to 23");
        return _rows[static_cast<size_t>(Utility::ROWS - 1 - rowFromBottom)];
    }
    /// The same cell, writable.
    Piece& operator[](int id) { return const_cast<Piece&>(std::as_const(*this).cell(id)); }
    /// The same cell through a read-only board; writes the info line "get const Piece" on every
    /// call, so hot paths read with `cell`.
    const Piece& operator[](int id) const;

    /// True when the position is on the board and its cell is free (empty or ghost).
    bool cellEmpty(int row, int col) const;
    bool cellEmpty(const Coordinates& coordinates) const {
        return cellEmpty(coordinates.row, coordinates.col);
    }
    bool validCell(int id) const { return cellEmpty(Utility::getCoordinates(id)); }

    /// True when all four cells of kind `type` at pivot `id` in `rotation` (0..3) are free; true
    /// for a type without a shape. The piece's own cells are not excluded: erase it first.
    bool valid(int id, int type, int rotation) const;

    /// The lowest pivot id that kind `type` in `rotation` reaches by falling straight down from
    /// pivot `id`, or -1 when it cannot fall one row.
    int landingId(int id, int type, int rotation) const;
    /// The ghost's pivot id: where the brick lands (`landingId`), or -1.
    int detectGhostId(const Brick& brick) const;
    /// Draws the ghost (recomputed), then the piece, which wins where the two overlap. Nothing for
    /// an invalid brick.
    void drawBrick(const Brick& brick);
    void drawShadow(const Brick& brick);
    void cleanShadow(const Brick& brick);
    /// Erases the ghost and the piece.
    void cleanBrick(const Brick& brick);

    /// Removes every full row, top to bottom, posting UI event 1010 for each with the row's number
    /// counted from the bottom before the call (0 = bottom row). Returns how many were removed.
    int removeFullLines();
    /// How a T piece sits in its slot on the board as it is now; NO_TSPIN for any other kind.
    TSpinType detectTSpin(const Brick& brick) const;
    /// Rows counted from the bottom up to the first empty one: 0 for an empty bottom row, 24 when
    /// no row is empty.
    int height() const;

    /// The pivot id at which the ghost was last drawn, -1 for none.
    int ghostId() const { return _ghostId; }

    /// An independent copy of the board.
    Grid clone() const { return *this; }

private:
    Grid();
    /// Writes `cell` into the four cells of the shape of `type` at pivot `id` in `rotation`.
    void paint(int id, int type, int rotation, const Piece& cell);
    Piece& at(int row, int col) { return _rows[row][col]; }
    const Piece& at(int row, int col) const { return _rows[row][col]; }

    std::vector<Row> _rows;
    int _ghostId = -1;
};
