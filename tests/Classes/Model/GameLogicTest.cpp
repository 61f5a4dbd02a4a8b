#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Layer/LayerMgr.h"
#include "Model/BrickType.h"
#include "Model/GameIds.h"
#include "Model/GameLogic.h"
#include "Model/World.h"
#include "ModelFixture.h"

namespace {

constexpr int I = static_cast<int>(BrickType::I);
constexpr int O = static_cast<int>(BrickType::O);
constexpr int T = static_cast<int>(BrickType::T);
constexpr int kSpawn = 269;

// Readers of the controller get the board read-only; only the accessor named for tests writes.
static_assert(std::is_same_v<decltype(std::declval<const GameLogic&>().getGrid()), const Grid&>);
static_assert(std::is_same_v<decltype(std::declval<const World&>().getLogic().getGrid()), const Grid&>);

int id(int row, int col) {
    return Utility::getId(row, col);
}

class GameLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_layerMgr = LayerMgr::create();
        g_uiEvents = g_layerMgr.get();
        g_layerMgr->setMainScreen(&screen_);
        logic_->init();
    }
    void TearDown() override { g_layerMgr.reset(); }

    Grid& grid() { return logic_->gridForTests(); }
    void spawn(int type, int serial = 1) {
        logic_->initBrick(kSpawn, type, serial);
        logic_->drawBrick();
    }
    /// Every playfield cell's type, for before-and-after comparisons.
    std::vector<int> cells() {
        std::vector<int> types;
        for (int cell = 0; cell < Utility::ROWS * Utility::COLUMNS; ++cell)
            types.push_back(grid()[cell].type);
        return types;
    }

    std::unique_ptr<GameLogic> logic_ = GameLogic::create();
    RecordingScreen screen_;
};

TEST_F(GameLogicTest, FailedMoveLeavesPieceAndGhostAsTheyWere) {
    spawn(T);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(logic_->doAction(GameAction::MOVE_LEFT));
    const std::vector<int> before = cells();
    const int ghost = grid().ghostId();
    EXPECT_FALSE(logic_->doAction(GameAction::MOVE_LEFT)) << "against the wall";
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(grid().ghostId(), ghost);
    EXPECT_EQ(logic_->getBrick().id, kSpawn - 3);
}

TEST_F(GameLogicTest, EachActionRedrawsThePieceWithItsGhost) {
    spawn(T);
    ASSERT_TRUE(logic_->doAction(GameAction::MOVE_RIGHT));
    ASSERT_TRUE(logic_->doAction(GameAction::ROTATE));
    ASSERT_TRUE(logic_->doAction(GameAction::MOVE_DOWN));
    const Brick& brick = logic_->getBrick();
    EXPECT_EQ(brick.id, id(2, 6));
    EXPECT_EQ(brick.rotation, 1);
    int pieceCells = 0;
    int ghostCells = 0;
    for (const int type : cells()) {
        pieceCells += type == T;
        ghostCells += type == Piece::GHOST;
    }
    EXPECT_EQ(pieceCells, 4);
    EXPECT_EQ(ghostCells, 4);
    EXPECT_EQ(grid().ghostId(), id(22, 6));
    EXPECT_FALSE(logic_->doAction(8)) << "not an action of the controller";
}

TEST_F(GameLogicTest, TurningAnOSucceedsOnTheSameCells) {
    spawn(O);
    const std::vector<int> before = cells();
    EXPECT_TRUE(logic_->doAction(GameAction::ROTATE));
    EXPECT_EQ(logic_->getBrick().rotation, 1);
    EXPECT_EQ(cells(), before);
}

TEST_F(GameLogicTest, LockKeepsTheCellsAndEndsTheCurrentPiece) {
    spawn(I, 4);
    ASSERT_TRUE(logic_->doAction(GameAction::HARD_DROP));
    int rows = -5;
    int tspin = NO_TSPIN;
    logic_->lockBrick(rows, tspin);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(tspin, NO_TSPIN);
    EXPECT_FALSE(logic_->getBrick().valid());
    EXPECT_EQ(grid()[id(23, 4)].type, I);
    EXPECT_EQ(grid()[id(23, 4)].serial, 4);
    EXPECT_EQ(logic_->getHeight(), 1);
    // A touch that began before the lock sends its moves afterwards: they are refused.
    const std::vector<int> before = cells();
    EXPECT_FALSE(logic_->doAction(GameAction::HARD_DROP));
    EXPECT_FALSE(logic_->doAction(GameAction::MOVE_LEFT));
    EXPECT_EQ(cells(), before);
}

TEST_F(GameLogicTest, LockThatFillsARowRemovesIt) {
    for (int col = 1; col <= 10; ++col) {
        if (col < 4 || col > 7) grid()[id(23, col)] = Piece{O, 9};
    }
    spawn(I);
    ASSERT_TRUE(logic_->doAction(GameAction::HARD_DROP));
    int rows = 0;
    int tspin = NO_TSPIN;
    logic_->lockBrick(rows, tspin);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(tspin, NO_TSPIN);
    EXPECT_EQ(logic_->getHeight(), 0);
    EXPECT_EQ(screen_.count(UIEvent::ROW_REMOVED), 1);
}

TEST_F(GameLogicTest, HoldTakesThePieceOffTheBoard) {
    const std::vector<int> empty = cells();
    EXPECT_EQ(logic_->holdBrick(), -1) << "no current piece";
    EXPECT_EQ(cells(), empty);
    spawn(T);
    EXPECT_EQ(logic_->holdBrick(), T);
    EXPECT_EQ(cells(), empty);
}

TEST_F(GameLogicTest, GameIsOverWhenABlockLiesWhereTheNextPieceEnters) {
    EXPECT_FALSE(logic_->gameOver());
    for (const int col : {4, 5, 6}) {
        logic_->init();
        grid()[id(2, col)] = Piece{Piece::GHOST, 1};
        EXPECT_FALSE(logic_->gameOver()) << "a ghost in column " << col;
        grid()[id(2, col)] = Piece{O, 1};
        EXPECT_TRUE(logic_->gameOver()) << "a block in column " << col;
    }
    logic_->init();
    grid()[id(2, 7)] = Piece{O, 1};
    grid()[id(3, 5)] = Piece{O, 1};
    EXPECT_FALSE(logic_->gameOver());
}

}  // namespace
