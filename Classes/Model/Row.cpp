/*
 * Builds a walled row and classifies its ten playfield cells.
 */
#include "Model/Row.h"

Row::Row() {
    _cells.front().type = Piece::WALL;
    _cells.back().type = Piece::WALL;
}

int Row::check() const {
    bool full = true;
    bool empty = true;
    // The walls are skipped: their type, 1000, would stop any row from being EMPTY.
    for (int col = 1; col < Utility::COLUMNS - 1; ++col) {
        const int type = _cells[col].type;
        if (type == Piece::EMPTY) full = false;
        if (type >= 0) empty = false;
    }
    if (full) return FULL;
    return empty ? EMPTY : PARTIAL;
}
