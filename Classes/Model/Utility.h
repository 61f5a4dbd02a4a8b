#pragma once

#include <array>

#include "Model/Coordinates.h"

/// The cells of one kind in its four rotations: offsets from the pivot id, [rotation][cell].
/// An offset of +1 is one cell right, +12 one row up.
using BrickShape = std::array<std::array<int, 4>, 4>;

/// Board geometry on cell ids.
///
/// The board has 24 rows and 12 columns; a cell id counts from the bottom-left corner:
/// id = (23 - row) * 12 + col, so ids 0..11 are the bottom row and 276..287 the top row.
class Utility {
public:
    static constexpr int ROWS = 24;
    static constexpr int COLUMNS = 12;

    Utility() = delete;

    /// Row and column of `id`, by truncating division: a negative or too large id gives
    /// coordinates outside the board, which `validId` rejects.
    static Coordinates getCoordinates(int id) {
        return Coordinates{ROWS - 1 - id / COLUMNS, id - (id / COLUMNS) * COLUMNS};
    }
    /// The id of a position; only meaningful for a valid position.
    static int getId(int row, int col) { return (ROWS - 1 - row) * COLUMNS + col; }

    static bool validId(int id) { return validId(getCoordinates(id)); }
    static bool validId(int row, int col) { return row >= 0 && row < ROWS && col >= 0 && col < COLUMNS; }
    static bool validId(const Coordinates& coordinates) { return validId(coordinates.row, coordinates.col); }

    /// The index of a playfield cell in the ten-column numbering of the board view, also from the
    /// bottom-left: row from the bottom * 10 + (column - 1).
    static int convertId(int id) { return (id / COLUMNS) * 10 + (id % COLUMNS) - 1; }

    /// The shape of kind `type` (0..6), or null for any other value.
    static const BrickShape* getShapeBrick(int type);
};
