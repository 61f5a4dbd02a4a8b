#pragma once

/// A board position. Positions on the board have 0 <= row < 24 and 0 <= col < 12.
struct Coordinates {
    /// Row index from the top: 0 is the top row, 23 the bottom row.
    int row = 0;
    /// Column: 0 and 11 are the walls, 1 to 10 the playfield.
    int col = 0;
};
