#pragma once

/// One board cell: what occupies it and which piece wrote it.
struct Piece {
    static constexpr int EMPTY = -1;
    static constexpr int GHOST = 7;
    static constexpr int WALL = 1000;

    /// EMPTY, a `BrickType` value 0..6 for a block, GHOST for the landing preview, or WALL.
    int type = EMPTY;
    /// Serial number of the piece that wrote the cell; -1 for empty cells and walls. The board
    /// view draws one outline around neighbouring cells of the same serial.
    int serial = -1;

    /// Ghost cells never block anything.
    bool isFree() const { return type == EMPTY || type == GHOST; }
};
