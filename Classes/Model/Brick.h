#pragma once

#include <memory>
#include <string>

class Grid;

/// A piece on the board: its pivot cell, kind, rotation and serial number. A plain value.
///
/// The moves test the new place on the board first and change nothing but the brick's own fields;
/// drawing the piece is the controller's business. A move returns -1 when it was not possible
/// (nothing changed). The placement tests do not exclude the piece's own cells, so every move
/// except `canMoveDown` is made while the piece is not drawn in the board.
class Brick {
public:
    /// All fields -1: no piece.
    Brick() = default;
    Brick(int id, int type, int rotation, int serial)
        : id(id), type(type), rotation(rotation), serial(serial) {}

    /// Cell id of the pivot.
    int id = -1;
    /// `BrickType` value 0..6.
    int type = -1;
    /// 0..3, quarter turns clockwise from the spawn orientation.
    int rotation = -1;
    /// Running number of the piece in its game, written into every cell it occupies.
    int serial = -1;

    /// True when id, type and rotation are all >= 0.
    bool valid() const { return id >= 0 && type >= 0 && rotation >= 0; }
    Brick clone() const { return *this; }
    /// True when `cellId` is one of the piece's four cells; false for a kind without a shape.
    bool idInBrick(int cellId) const;
    /// "[id: <pivot> Type: <type>]".
    std::string toString() const;

    bool canMoveLeft(const std::shared_ptr<Grid>& grid) const;
    bool canMoveRight(const std::shared_ptr<Grid>& grid) const;
    /// The new pivot id, or -1.
    int moveLeft(const std::shared_ptr<Grid>& grid);
    int moveRight(const std::shared_ptr<Grid>& grid);
    /// Whether every cell below the piece is free, ignoring the piece's own cells, so it works
    /// whether or not the piece is drawn.
    bool canMoveDown(const std::shared_ptr<Grid>& grid) const;
    int moveDown(const std::shared_ptr<Grid>& grid);
    /// Moves the piece as far down as it falls; the new pivot id, or -1 when it cannot fall a row.
    int hardDrop(const std::shared_ptr<Grid>& grid);
    /// Where the piece would land falling from pivot `fromId`, without moving it; -1 when it
    /// cannot fall one row from there.
    int drop(int fromId, const std::shared_ptr<Grid>& grid) const;
    /// The pivot id of the first wall kick that lets the piece turn clockwise, or -1.
    int canRotate(const std::shared_ptr<Grid>& grid) const;
    /// Turns the piece a quarter turn clockwise with the first kick that fits; the new pivot id,
    /// or -1 when none fits.
    int Rotate(const std::shared_ptr<Grid>& grid);

private:
    /// The new pivot id after moving by `step` cells when the place is free, else -1.
    int shift(int step, const std::shared_ptr<Grid>& grid);
};
