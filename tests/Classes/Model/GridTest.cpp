#include <gtest/gtest.h>

#include <vector>

#include "Engine/Layer/LayerMgr.h"
#include "Model/BrickType.h"
#include "Model/GameIds.h"
#include "Model/Grid.h"
#include "Model/Utility.h"
#include "ModelFixture.h"

namespace {

constexpr int T = static_cast<int>(BrickType::T);
constexpr int I = static_cast<int>(BrickType::I);
constexpr int O = static_cast<int>(BrickType::O);

int id(int row, int col) {
    return Utility::getId(row, col);
}

// The board posts its row events to the layer manager; a recording screen reads them.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_layerMgr = LayerMgr::create();
        g_uiEvents = g_layerMgr.get();
        g_layerMgr->setMainScreen(&screen_);
        grid_->init();
    }
    void TearDown() override { g_layerMgr.reset(); }

    void block(int row, int col) { (*grid_)[id(row, col)] = Piece{O, 500}; }
    int occupiedPlayfieldCells() const {
        int count = 0;
        for (int cell = 0; cell < Utility::ROWS * Utility::COLUMNS; ++cell) {
            const Coordinates at = Utility::getCoordinates(cell);
            if (at.col >= 1 && at.col <= 10 && (*grid_)[cell].type != Piece::EMPTY) ++count;
        }
        return count;
    }

    std::shared_ptr<Grid> grid_ = Grid::create();
    RecordingScreen screen_;
};

TEST(UtilityTest, CellIdsCountFromTheBottomLeftCorner) {
    struct Case {
        int id;
        bool valid;
        int row;
        int col;
    };
    const Case cases[] = {
        {0, true, 23, 0},   {11, true, 23, 11},  {12, true, 22, 0},   {269, true, 1, 5},
        {287, true, 0, 11}, {288, false, -1, 0}, {-1, false, 23, -1}, {-13, false, 24, -1},
    };
    for (const Case& c : cases) {
        const Coordinates at = Utility::getCoordinates(c.id);
        EXPECT_EQ(at.row, c.row) << "id " << c.id;
        EXPECT_EQ(at.col, c.col) << "id " << c.id;
        EXPECT_EQ(Utility::validId(c.id), c.valid) << "id " << c.id;
        if (c.valid) {
            EXPECT_EQ(Utility::getId(c.row, c.col), c.id);
        }
    }
    // The board view numbers the playfield ten cells a row, also from the bottom-left.
    EXPECT_EQ(Utility::convertId(1), 0);
    EXPECT_EQ(Utility::convertId(10), 9);
    EXPECT_EQ(Utility::convertId(13), 10);
    EXPECT_EQ(Utility::convertId(269), 224);
    EXPECT_EQ(Utility::getShapeBrick(-1), nullptr);
    EXPECT_EQ(Utility::getShapeBrick(7), nullptr);
}

TEST_F(GridTest, NewBoardHasWallsBothSidesAndAnEmptyPlayfield) {
    for (int cell = 0; cell < Utility::ROWS * Utility::COLUMNS; ++cell) {
        const Coordinates at = Utility::getCoordinates(cell);
        const bool wall = at.col == 0 || at.col == 11;
        EXPECT_EQ((*grid_)[cell].type, wall ? Piece::WALL : Piece::EMPTY) << "cell " << cell;
        EXPECT_EQ((*grid_)[cell].serial, -1) << "cell " << cell;
    }
    EXPECT_EQ(grid_->height(), 0);
    EXPECT_EQ(grid_->removeFullLines(), 0);
    EXPECT_TRUE(screen_.events.empty());
    // A board is usable before its first init, too.
    EXPECT_EQ((*Grid::create())[id(10, 5)].type, Piece::EMPTY);
}

TEST_F(GridTest, PlacementTestRejectsWallsFloorAndBlocks) {
    block(20, 5);
    struct Case {
        const char* what;
        int type;
        int rotation;
        int row;
        int col;
        bool fits;
    };
    const Case cases[] = {
        {"O against the right wall", O, 0, 10, 10, false},
        {"O one column further left", O, 0, 10, 9, true},
        {"I flat, pivot in column 2 of rotation 2", I, 2, 10, 2, false},
        {"I flat, pivot in column 3 of rotation 2", I, 2, 10, 3, true},
        {"I flat reaching the left wall", I, 0, 10, 1, false},
        {"I flat up to column 10", I, 0, 10, 8, true},
        {"I flat past column 10", I, 0, 10, 9, false},
        {"T pointing down on the bottom row", T, 2, 23, 5, false},
        {"T pointing up on the bottom row", T, 0, 23, 5, true},
        {"I standing above the top row", I, 1, 0, 5, false},
        {"T over a block", T, 0, 20, 4, false},
        {"T beside a block", T, 0, 20, 7, true},
        {"a kind without a shape", 9, 0, 20, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid_->valid(id(c.row, c.col), c.type, c.rotation), c.fits) << c.what;
}

TEST_F(GridTest, GhostMarksTheLandingPlaceAndNeverBlocks) {
    const Brick falling(269, T, 0, 3);
    grid_->drawBrick(falling);
    EXPECT_EQ(grid_->ghostId(), id(23, 5));
    for (const int cell : {id(23, 4), id(23, 5), id(23, 6), id(22, 5)}) {
        EXPECT_EQ((*grid_)[cell].type, Piece::GHOST);
        EXPECT_EQ((*grid_)[cell].serial, 3);
    }
    EXPECT_EQ((*grid_)[269].type, T);
    EXPECT_TRUE(grid_->cellEmpty(23, 5)) << "ghost cells are free";
    EXPECT_TRUE(grid_->valid(id(23, 5), O, 0));
    grid_->cleanBrick(falling);
    EXPECT_EQ(occupiedPlayfieldCells(), 0);
}

TEST_F(GridTest, PieceRestingOnTheStackHasNoGhost) {
    const Brick resting(id(23, 5), T, 0, 1);
    grid_->drawBrick(resting);
    EXPECT_EQ(grid_->ghostId(), -1);
    EXPECT_EQ(occupiedPlayfieldCells(), 4);
    grid_->cleanBrick(resting);
    EXPECT_EQ(occupiedPlayfieldCells(), 0);
}

TEST_F(GridTest, PieceWinsWhereItOverlapsItsGhost) {
    // A standing I one row above the floor: its ghost is one row lower, three cells shared.
    const Brick standing(id(20, 3), I, 1, 2);
    grid_->drawBrick(standing);
    EXPECT_EQ(grid_->ghostId(), id(21, 3));
    for (const int row : {19, 20, 21, 22}) EXPECT_EQ((*grid_)[id(row, 3)].type, I) << "row " << row;
    EXPECT_EQ((*grid_)[id(23, 3)].type, Piece::GHOST);
    grid_->cleanBrick(standing);
    EXPECT_EQ(occupiedPlayfieldCells(), 0);
}

TEST_F(GridTest, FullRowsGoTopDownAndReportTheirRowsBeforeTheCall) {
    for (int col = 1; col <= 10; ++col) {
        block(23, col);
        block(21, col);
    }
    block(22, 4);
    block(20, 7);
    EXPECT_EQ(grid_->removeFullLines(), 2);
    ASSERT_EQ(screen_.events.size(), 2u);
    EXPECT_EQ(screen_.events[0].id, UIEvent::ROW_REMOVED);
    EXPECT_EQ(screen_.events[0].values, std::vector<int64_t>{2});
    EXPECT_EQ(screen_.events[1].values, std::vector<int64_t>{0});
    // The partial rows dropped past the removed ones; fresh rows came in at the top.
    EXPECT_EQ((*grid_)[id(23, 4)].type, O);
    EXPECT_EQ((*grid_)[id(22, 7)].type, O);
    EXPECT_EQ(occupiedPlayfieldCells(), 2);
    EXPECT_EQ((*grid_)[id(0, 0)].type, Piece::WALL);
    EXPECT_EQ((*grid_)[id(0, 11)].type, Piece::WALL);
    EXPECT_EQ(grid_->height(), 2);
}

TEST_F(GridTest, ARowReadWholeHoldsTheCellsOfItsIdsInColumnOrder) {
    // Every playfield cell marked with its own id; a full bottom row goes, so rows move.
    for (int id = 0; id < Utility::ROWS * Utility::COLUMNS; ++id) {
        const int col = id % Utility::COLUMNS;
        if (col != 0 && col != 11) (*grid_)[id] = Piece{id < Utility::COLUMNS ? O : Piece::EMPTY, id};
    }
    const auto expectRowsMatchIds = [&](const char* when) {
        for (int row = 0; row < Utility::ROWS; ++row) {
            const Piece* cells = grid_->row(row).cells();
            for (int col = 0; col < Utility::COLUMNS; ++col) {
                const Piece& byId = grid_->cell(row * Utility::COLUMNS + col);
                EXPECT_EQ(cells[col].type, byId.type) << when << " row " << row << " col " << col;
                EXPECT_EQ(cells[col].serial, byId.serial) << when << " row " << row << " col " << col;
            }
        }
    };
    expectRowsMatchIds("before the clear");
    EXPECT_EQ(grid_->row(2).cells()[3].serial, 2 * Utility::COLUMNS + 3);
    EXPECT_EQ(grid_->removeFullLines(), 1);
    expectRowsMatchIds("after the clear");
    // What was row 2 is row 1 now.
    EXPECT_EQ(grid_->row(1).cells()[3].serial, 2 * Utility::COLUMNS + 3);
}

TEST_F(GridTest, GhostCellsCountAsBlocksForTheRowState) {
    for (int col = 1; col <= 10; ++col) (*grid_)[id(23, col)] = Piece{col <= 5 ? O : Piece::GHOST, 1};
    (*grid_)[id(22, 3)] = Piece{Piece::GHOST, 1};
    Row ghostsOnly;
    ghostsOnly[4] = Piece{Piece::GHOST, 1};
    EXPECT_EQ(ghostsOnly.check(), Row::PARTIAL);
    EXPECT_EQ(Row().check(), Row::EMPTY);
    EXPECT_EQ(grid_->height(), 2);
    EXPECT_EQ(grid_->removeFullLines(), 1);
}

TEST_F(GridTest, HeightCountsRowsUpToTheFirstEmptyOne) {
    struct Case {
        std::vector<int> rowsWithABlock;
        int height;
    };
    const Case cases[] = {
        {{}, 0}, {{23}, 1}, {{23, 22, 21}, 3}, {{23, 21}, 1}, {{22}, 0},
    };
    for (const Case& c : cases) {
        grid_->init();
        for (const int row : c.rowsWithABlock) block(row, 6);
        EXPECT_EQ(grid_->height(), c.height);
    }
    grid_->init();
    for (int row = 0; row < Utility::ROWS; ++row) block(row, 1);
    EXPECT_EQ(grid_->height(), 24);
}

// The four corners around a T's pivot, by where they lie on the board.
enum Corner { BELOW_LEFT, BELOW_RIGHT, ABOVE_LEFT, ABOVE_RIGHT };

TEST_F(GridTest, TSpinClassificationByOccupiedCorners) {
    struct Case {
        int rotation;
        std::vector<Corner> occupied;
        TSpinType expected;
    };
    // The front pair lies below for a T pointing up, above for a T pointing down, and on the side
    // a T points to when it lies on its side.
    const Case cases[] = {
        {0, {BELOW_LEFT, BELOW_RIGHT, ABOVE_LEFT}, TSPIN},
        {0, {ABOVE_LEFT, ABOVE_RIGHT, BELOW_LEFT}, TSPIN_MINI},
        {0, {BELOW_LEFT, BELOW_RIGHT}, NO_TSPIN},
        {0, {BELOW_LEFT, BELOW_RIGHT, ABOVE_LEFT, ABOVE_RIGHT}, TSPIN},
        {1, {BELOW_RIGHT, ABOVE_RIGHT, ABOVE_LEFT}, TSPIN},
        {1, {BELOW_LEFT, ABOVE_LEFT, BELOW_RIGHT}, TSPIN_MINI},
        {1, {BELOW_LEFT, ABOVE_LEFT}, NO_TSPIN},
        {2, {ABOVE_LEFT, ABOVE_RIGHT, BELOW_RIGHT}, TSPIN},
        {2, {BELOW_LEFT, BELOW_RIGHT, ABOVE_RIGHT}, TSPIN_MINI},
        {2, {ABOVE_LEFT, BELOW_LEFT}, NO_TSPIN},
        {3, {BELOW_LEFT, ABOVE_LEFT, BELOW_RIGHT}, TSPIN},
        {3, {BELOW_RIGHT, ABOVE_RIGHT, ABOVE_LEFT}, TSPIN_MINI},
        {3, {}, NO_TSPIN},
    };
    const int row = 12;
    const int col = 5;
    for (const Case& c : cases) {
        grid_->init();
        for (const Corner corner : c.occupied) {
            const bool below = corner == BELOW_LEFT || corner == BELOW_RIGHT;
            const bool left = corner == BELOW_LEFT || corner == ABOVE_LEFT;
            block(below ? row + 1 : row - 1, left ? col - 1 : col + 1);
        }
        EXPECT_EQ(grid_->detectTSpin(Brick(id(row, col), T, c.rotation, 1)), c.expected)
            << "rotation " << c.rotation << ", " << c.occupied.size() << " corners";
        EXPECT_EQ(grid_->detectTSpin(Brick(id(row, col), O, c.rotation, 1)), NO_TSPIN) << "only a T spins";
    }
}

TEST_F(GridTest, WallAndFloorCountAsOccupiedCorners) {
    // Pivot in column 1: both left corners are the wall.
    EXPECT_EQ(grid_->detectTSpin(Brick(id(12, 1), T, 3, 1)), NO_TSPIN);
    block(11, 2);
    EXPECT_EQ(grid_->detectTSpin(Brick(id(12, 1), T, 3, 1)), TSPIN);
    EXPECT_EQ(grid_->detectTSpin(Brick(id(12, 1), T, 1, 1)), TSPIN_MINI);
    // Pivot on the bottom row: both corners below are off the board.
    grid_->init();
    block(22, 6);
    EXPECT_EQ(grid_->detectTSpin(Brick(id(23, 5), T, 0, 1)), TSPIN);
}

}  // namespace
