#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Model/Brick.h"
#include "Model/BrickType.h"
#include "Model/Grid.h"
#include "Model/Utility.h"

namespace {

constexpr int I = static_cast<int>(BrickType::I);
constexpr int O = static_cast<int>(BrickType::O);
constexpr int T = static_cast<int>(BrickType::T);

int id(int row, int col) {
    return Utility::getId(row, col);
}

class BrickTest : public ::testing::Test {
protected:
    void block(int row, int col) { (*grid_)[id(row, col)] = Piece{O, 500}; }
    std::shared_ptr<Grid> grid_ = Grid::create();
};

struct Position {
    int row;
    int col;
};

TEST_F(BrickTest, ClockwiseTurnTakesTheFirstKickThatFits) {
    struct Case {
        const char* what;
        int type;
        int rotation;
        Position from;
        std::vector<Position> blocks;
        Position to;
    };
    const Case cases[] = {
        {"T on an empty board turns in place", T, 0, {1, 5}, {}, {1, 5}},
        {"T pointing right at the left wall moves one column right", T, 1, {10, 1}, {}, {10, 2}},
        {"standing I at the right wall moves one column left", I, 1, {10, 10}, {}, {10, 9}},
        {"flat I on the floor in column 2 stands up two rows higher", I, 0, {23, 2}, {}, {21, 3}},
        {"T that fits only the last common kick", T, 0, {10, 5}, {{11, 5}, {9, 4}}, {12, 4}},
        {"flat I that fits only the last I kick", I, 2, {10, 5}, {{9, 4}, {11, 7}}, {11, 4}},
    };
    for (const Case& c : cases) {
        grid_->init();
        for (const Position& at : c.blocks) block(at.row, at.col);
        Brick brick(id(c.from.row, c.from.col), c.type, c.rotation, 1);
        const int expectedId = id(c.to.row, c.to.col);
        EXPECT_EQ(brick.canRotate(grid_), expectedId) << c.what;
        EXPECT_EQ(brick.Rotate(grid_), expectedId) << c.what;
        EXPECT_EQ(brick.id, expectedId) << c.what;
        EXPECT_EQ(brick.rotation, (c.rotation + 1) % 4) << c.what;
    }
}

TEST_F(BrickTest, TurnWithoutRoomChangesNothing) {
    // A T boxed in from every side: no kick fits.
    for (int row = 8; row <= 14; ++row) {
        for (int col = 2; col <= 8; ++col) block(row, col);
    }
    for (const int col : {4, 5, 6}) (*grid_)[id(11, col)] = Piece{};
    (*grid_)[id(10, 5)] = Piece{};
    Brick brick(id(11, 5), T, 0, 1);
    EXPECT_EQ(brick.Rotate(grid_), -1);
    EXPECT_EQ(brick.id, id(11, 5));
    EXPECT_EQ(brick.rotation, 0);
    Brick none;
    EXPECT_EQ(none.Rotate(grid_), -1) << "no current piece";
}

TEST_F(BrickTest, TurningAnOCountsAsARotationOnTheSameCells) {
    Brick brick(id(10, 5), O, 0, 1);
    EXPECT_EQ(brick.Rotate(grid_), id(10, 5));
    EXPECT_EQ(brick.rotation, 1);
    for (const int cell : {id(10, 5), id(10, 6), id(9, 5), id(9, 6)}) EXPECT_TRUE(brick.idInBrick(cell));
}

TEST_F(BrickTest, SidewaysMovesStopAtWallsAndBlocks) {
    Brick brick(id(10, 2), T, 0, 1);
    EXPECT_EQ(brick.moveLeft(grid_), -1);
    EXPECT_EQ(brick.id, id(10, 2));
    block(10, 5);
    EXPECT_EQ(brick.moveRight(grid_), id(10, 3));
    EXPECT_EQ(brick.moveRight(grid_), -1);
    EXPECT_EQ(brick.id, id(10, 3));
    EXPECT_FALSE(brick.canMoveRight(grid_));
    EXPECT_TRUE(brick.canMoveLeft(grid_));
}

TEST_F(BrickTest, HardDropFallsAsFarAsItCan) {
    Brick resting(id(23, 5), T, 0, 1);
    EXPECT_EQ(resting.hardDrop(grid_), -1);
    EXPECT_EQ(resting.id, id(23, 5));

    Brick oneAbove(id(22, 5), T, 0, 1);
    EXPECT_EQ(oneAbove.hardDrop(grid_), id(23, 5));

    block(15, 6);
    Brick high(269, T, 0, 1);
    EXPECT_EQ(high.drop(high.id, grid_), id(14, 5)) << "drop only looks";
    EXPECT_EQ(high.id, 269);
    EXPECT_EQ(high.hardDrop(grid_), id(14, 5));
}

TEST_F(BrickTest, MoveDownIgnoresThePiecesOwnCells) {
    // A standing I drawn in the board: three of its cells lie below its other cells.
    Brick standing(id(10, 4), I, 1, 1);
    grid_->drawBrick(standing);
    EXPECT_TRUE(standing.canMoveDown(grid_));
    EXPECT_EQ(standing.moveDown(grid_), id(11, 4));
    Brick floor(id(21, 4), I, 1, 1);
    grid_->init();
    grid_->drawBrick(floor);
    EXPECT_FALSE(floor.canMoveDown(grid_));
    EXPECT_EQ(floor.moveDown(grid_), -1);
}

TEST_F(BrickTest, DescribesItselfByPivotAndKind) {
    EXPECT_EQ(Brick(269, T, 0, 1).toString(), "[id: 269 Type: 5]");
    EXPECT_TRUE(Brick(269, T, 0, 1).valid());
    EXPECT_FALSE(Brick().valid());
    EXPECT_FALSE(Brick(269, 9, 0, 1).idInBrick(269)) << "a kind without a shape has no cells";
}

}  // namespace
