#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Controller/GameInput.h"
#include "Stage/input/Touch.h"
#include "Stage/math/Vec2.h"
#include "tests/Classes/Model/ModelFixture.h"

namespace {

using stage::Vec2;

// Ts only: every rotation shows, and nothing is near a wall at the spawn.
const std::vector<int> kTs(8, static_cast<int>(BrickType::T));

/// The gesture rules against the real game model, in virtual time: each frame runs the game's own
/// order (timer, gesture controller, model), and the touches come between frames as the engine
/// delivers them.
class GameInputTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        engine().scheduler().unschedule(this);
        scheduleEveryFrame(this, [](float dt) {
            g_timer->tick();
            GameInput::getInstance()->update(dt);
            g_logic->gameLoop(dt);
        });
        input().reset();
        startGame(kTs);
    }
    void TearDown() override {
        input().reset();
        ModelFixture::TearDown();
    }

    static GameInput& input() { return *GameInput::getInstance(); }

    /// Puts a finger down; false when the controller does not take it.
    bool down(const Vec2& at) {
        finger_ = stage::Touch(0, at);
        return input().onTouchBegan(finger_);
    }
    void moveTo(const Vec2& at) {
        finger_.moveTo(at);
        input().onTouchMoved(finger_);
    }
    void lift() { input().onTouchEnded(finger_); }

    static int column() { return pivot().col; }
    static int row() { return pivot().row; }
    static int rotation() { return brick().rotation; }

    const Vec2 start_{360, 640};
    stage::Touch finger_{0, Vec2()};
};

TEST_F(GameInputTest, ATapRotatesOnceWhenTheFingerLifts) {
    const int col = column();
    ASSERT_TRUE(down(start_));
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_TOUCHED);
    EXPECT_EQ(rotation(), 0);
    stepFrames(3);
    lift();
    EXPECT_EQ(rotation(), 1);
    EXPECT_EQ(column(), col);
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_IDLE);
    EXPECT_EQ(log_->countContaining("TOUCH BEGAN"), 1);
    EXPECT_EQ(log_->countContaining("gamemove rotate"), 1);
}

// Each row: the finger's path from the start point (offsets in design points, one move call each),
// then how many columns the piece moved and whether the lift rotated it.
struct DragCase {
    const char* name;
    std::vector<Vec2> path;
    int columns;
    bool rotates;
};

TEST_F(GameInputTest, DragsMoveOneColumnPerStepFromTheLastAnchor) {
    const DragCase cases[] = {
        {"100 right in one move is one step", {{100, 0}}, +1, false},
        {"the anchor follows the finger: 45 more is a second step", {{100, 0}, {145, 0}}, +2, false},
        {"44 more from the new anchor is not", {{100, 0}, {144, 0}}, +1, false},
        {"exactly 44 is no step, so the lift is a tap", {{44, 0}}, 0, true},
        {"50 left", {{-50, 0}}, -1, false},
        {"a slow drag in small moves steps each time it passes 44",
         {{20, 0}, {40, 0}, {60, 0}, {80, 0}, {110, 0}},
         +2,
         false},
        {"diagonal, more sideways than down", {{-60, -50}}, -1, false},
        {"far upwards alone counts as a tap", {{10, 300}}, 0, true},
        {"upwards and over 44 sideways, more up than sideways: nothing", {{60, 100}}, 0, false},
    };
    for (const DragCase& drag : cases) {
        SCOPED_TRACE(drag.name);
        startGame(kTs);
        const int col = column();
        ASSERT_TRUE(down(start_));
        for (const Vec2& offset : drag.path) moveTo(start_ + offset);
        EXPECT_EQ(column() - col, drag.columns);
        lift();
        EXPECT_EQ(column() - col, drag.columns);
        EXPECT_EQ(rotation(), drag.rotates ? 1 : 0);
        EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_IDLE);
    }
}

TEST_F(GameInputTest, AShortSwipeDownHardDrops) {
    ASSERT_TRUE(down(start_));
    moveTo(start_ + Vec2(0, -50));
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_SWIPE_PENDING);
    // Further moves while the swipe is pending change nothing, not even sideways.
    moveTo(start_ + Vec2(-200, -60));
    stepFrames(3);  // 0.05 s
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 0);
    lift();
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 1);
    // The dropped piece kept its column, its flat side on the floor (the T's pivot is in its bar),
    // and locked at once.
    const std::vector<int64_t> dropped = screen_.lastValues(UIEvent::HARD_DROP);
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(Utility::getCoordinates(static_cast<int>(dropped[0])).col, 5);
    EXPECT_EQ(Utility::getCoordinates(static_cast<int>(dropped[0])).row, 23);
    EXPECT_EQ(screen_.lockCycles(), 1);
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_IDLE);
}

TEST_F(GameInputTest, AHeldSwipeDownSoftDropsUntilTheFingerLifts) {
    const int spawnRow = row();
    ASSERT_TRUE(down(start_));
    moveTo(start_ + Vec2(0, -50));
    stepFrames(5);  // 0.083 s: still undecided, and at level 1 nothing has fallen
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_SWIPE_PENDING);
    EXPECT_EQ(row(), spawnRow);
    stepFrames(2);  // past 0.1 s
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_SOFT_DROP);
    // The soft drop falls a row about every 0.043 s: 30 frames (0.5 s) give ten or more rows.
    stepFrames(30);
    const int softRow = row();
    EXPECT_GE(softRow - spawnRow, 10);

    // A sideways drag during the soft drop still moves, and the soft drop stays on.
    const int col = column();
    moveTo(start_ + Vec2(-60, -50));
    EXPECT_EQ(column(), col - 1);
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_MOVED);
    stepFrames(6);
    EXPECT_GT(row(), softRow);

    // Lifting turns it off without a hard drop: back at the level's speed, nothing falls for a while.
    lift();
    const int liftedRow = row();
    stepFrames(30);
    EXPECT_EQ(row(), liftedRow);
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 0);
    EXPECT_EQ(rotation(), 0);
}

TEST_F(GameInputTest, LiftingRestartsTheFallCount) {
    // A tap just before the first fall (0.9998 s after the spawn) keeps the piece up for another
    // second.
    const int spawnRow = row();
    stepFrames(55);
    ASSERT_TRUE(down(start_));
    lift();
    stepFrames(50);
    EXPECT_EQ(row(), spawnRow);
    stepFrames(15);
    EXPECT_EQ(row(), spawnRow + 1);
}

TEST_F(GameInputTest, TouchesAreRefusedWhileNoPieceCanMove) {
    // Set up and counting down: playing, but no piece until command 3.
    g_logic->gameStep(GameCommand::INIT);
    g_logic->gameStep(GameCommand::START_GAME);
    EXPECT_FALSE(down(start_));
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_IDLE);

    // Paused.
    g_logic->gameStep(GameCommand::NEXT_BRICK);
    g_logic->gameStep(GameCommand::PAUSE);
    EXPECT_FALSE(down(start_));

    // Idle after the end.
    g_logic->gameStep(GameCommand::INIT);
    EXPECT_FALSE(down(start_));
}

TEST_F(GameInputTest, AnEndWhileNotPlayingSendsNothingAndKeepsTheGesture) {
    ASSERT_TRUE(down(start_));
    moveTo(start_ + Vec2(0, -50));
    g_logic->gameStep(GameCommand::PAUSE);
    lift();
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_SWIPE_PENDING);
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 0);
    // Paused, the held swipe still decides, but the model ignores the soft drop's fall while paused.
    g_logic->gameStep(GameCommand::PAUSE);
    lift();
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 1);
}

TEST_F(GameInputTest, ATouchThatOutlivesItsPieceStillEndsAndTheModelRefusesTheMoves) {
    // The hard drop fills the bottom row, so the model waits for the screen's row-clear effect
    // with no current piece.
    layBoard(grid(), {"XXX...XXXX"});
    ASSERT_TRUE(down(start_));
    g_logic->gameStep(GameCommand::DO_ACTION, intPayload(GameAction::HARD_DROP));
    ASSERT_EQ(screen_.count(UIEvent::ROW_REMOVED), 1);
    ASSERT_FALSE(g_logic->canTouch());
    const size_t events = screen_.events.size();
    lift();
    // The tap's rotation is refused and nothing on the board changes.
    EXPECT_EQ(log_->countContaining("did not do action 7"), 1);
    EXPECT_EQ(screen_.events.size(), events);
    EXPECT_EQ(input().getGestureState(), GameInput::GESTURE_IDLE);
}

}  // namespace
