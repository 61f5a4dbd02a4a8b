#pragma once

#include <array>

#include "Model/Piece.h"
#include "Model/Utility.h"

/// One board row of 12 cells: a wall in columns 0 and 11, the playfield in 1 to 10.
class Row {
public:
    /// Results of `check`.
    static constexpr int PARTIAL = 0;
    static constexpr int EMPTY = 1;
    static constexpr int FULL = 2;

    /// Walls at both ends, empty playfield.
    Row();

    /// The cell in column `col` (0..11, not checked).
    Piece& operator[](int col) { return _cells[col]; }
    const Piece& operator[](int col) const { return _cells[col]; }
    /// The 12 cells in column order, one after another: lets a reader compare a whole row at once.
    const Piece* cells() const { return _cells.data(); }

    /// FULL when no playfield cell is empty, EMPTY when every playfield cell has a negative type,
    /// PARTIAL otherwise. Ghost cells count as blocks for both tests.
    int check() const;

private:
    std::array<Piece, Utility::COLUMNS> _cells;
};
