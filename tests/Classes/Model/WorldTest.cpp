/*
 * Drives the game model with commands, actions and frames of 1/60 s, then checks the board, the
 * piece in play, the game state and the UI events that `screen_` recorded. The list given to
 * `setUpGame` or `startGame` fixes the order in which pieces come. `setUpGame` stops with no piece
 * on the board, so a test can place blocks before `NEXT_BRICK` brings the first one in;
 * `startGame` leaves that piece in play with its pivot in row 1. Some tests clear `screen_.events`
 * midway, so that event indexes count from there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Model/World.h"
#include "ModelFixture.h"

namespace {

// Cells, the held kind and event values carry the piece type as a plain int, while `getNextBricks`
// returns `BrickType`. These constants serve the int comparisons.
constexpr int I = static_cast<int>(BrickType::I);
constexpr int J = static_cast<int>(BrickType::J);
constexpr int L = static_cast<int>(BrickType::L);
constexpr int O = static_cast<int>(BrickType::O);
constexpr int T = static_cast<int>(BrickType::T);

using WorldTest = ModelFixture;

// Scans the whole board and counts cells whose type is 0 to 6; a cell with another value adds
// nothing. One piece in play on an otherwise empty board therefore gives 4.
int playfieldBlocks() {
    int count = 0;
    for (int cell = 0; cell < Utility::ROWS * Utility::COLUMNS; ++cell) {
        const int type = g_logic->getPiece(cell).type;
        count += type >= 0 && type <= 6;
    }
    return count;
}

TEST_F(WorldTest, NewGameSetsUpThenTheFirstPieceEnters) {
    setUpGame({T, I, O, L});
    EXPECT_EQ(screen_.ids(),
              (std::vector<int>{UIEvent::INIT_DONE, UIEvent::LEVEL_GOAL, UIEvent::GAME_STARTED}));
    EXPECT_EQ(screen_.events[1].values, std::vector<int64_t>{5});
    EXPECT_EQ(world().getGameState(), World::STATE_PLAYING);
    EXPECT_EQ(world().getScore(), 0);
    // The T is still in the queue here. A piece leaves the queue when it enters the board, which
    // moves the window of three on from T, I, O to I, O, L.
    EXPECT_EQ(world().getNextBricks(), (std::vector<BrickType>{BrickType::T, BrickType::I, BrickType::O}));
    EXPECT_EQ(playfieldBlocks(), 0) << "no piece before command 3";
    EXPECT_FALSE(world().canTouch());

    screen_.events.clear();
    world().gameStep(GameCommand::NEXT_BRICK);
    EXPECT_EQ(screen_.ids(), (std::vector<int>{UIEvent::QUEUE_CHANGED, UIEvent::BOARD_CHANGED}));
    EXPECT_EQ(screen_.events[0].values, std::vector<int64_t>{1});
    EXPECT_TRUE(screen_.events[1].values.empty());
    EXPECT_EQ(world().getPiece(World::SPAWN_ID).type, T);
    EXPECT_EQ(world().getPiece(World::SPAWN_ID).serial, 0);
    EXPECT_EQ(brick().rotation, 0);
    EXPECT_EQ(world().getNextBricks(), (std::vector<BrickType>{BrickType::I, BrickType::O, BrickType::L}));
    EXPECT_TRUE(world().canTouch());
}

TEST_F(WorldTest, BoardViewReadsCellsWithoutLogging) {
    startGame({T, I, O, L});
    // Taken after the start, so that only the lookups in the loop below can change the count.
    const int before = log_->countContaining("get const Piece");
    for (int cell = 0; cell < Utility::ROWS * Utility::COLUMNS; ++cell) world().getPiece(cell);
    EXPECT_EQ(log_->countContaining("get const Piece"), before);
    // The read-only board lookup does log, which is why the view must not go through it.
    const Grid& readOnly = grid();
    EXPECT_EQ(readOnly[World::SPAWN_ID].type, T);
    EXPECT_EQ(log_->countContaining("get const Piece"), before + 1);
}

// At level 1 a row takes 0.9998 s. 59 frames make 0.983 s, too short; the 60th makes 1.0 s and the
// piece falls. The second round shows that the count starts over after a fall.
TEST_F(WorldTest, LevelOnePieceFallsItsFirstRowOnTheSixtiethFrame) {
    startGame({T, I, O, L});
    stepFrames(59);
    EXPECT_EQ(pivot().row, 1);
    stepFrames(1);
    EXPECT_EQ(pivot().row, 2);
    stepFrames(59);
    EXPECT_EQ(pivot().row, 2);
    stepFrames(1);
    EXPECT_EQ(pivot().row, 3);
}

TEST_F(WorldTest, FallIntervalFollowsTheLevel) {
    // Seconds per row; level 1 is 0.9998 s, not one second.
    struct Case {
        int level;
        float secondsPerRow;
    };
    const Case cases[] = {{1, 0.9998f}, {2, 0.7930f}, {5, 0.3551f}, {10, 0.0642f}, {13, 0.0181f}};
    for (const Case& c : cases) {
        // A new game for each case brings the piece back to row 1 with no fall time counted yet.
        startGame({T, I, O, L});
        world().setLevel(c.level);
        // The two steps bracket the interval by 0.0001 s on each side. For level 2 the first stops
        // at 0.7929 s, still in row 1, and the second reaches 0.7931 s, past 0.7930.
        world().gameLoop(c.secondsPerRow - 0.0001f);
        EXPECT_EQ(pivot().row, 1) << "level " << c.level << " falls too early";
        world().gameLoop(0.0002f);
        EXPECT_EQ(pivot().row, 2) << "level " << c.level << " falls too late";
    }
}

// Level 13, at 0.0181 s per row, still needs more than one frame of 0.0167 s. From level 14 on a
// single frame is enough, and it moves the piece one row, not more.
TEST_F(WorldTest, FromLevelFourteenThePieceFallsOneRowPerFrame) {
    for (const int level : {14, 15}) {
        startGame({T, I, O, L});
        world().setLevel(level);
        for (int frame = 1; frame <= 5; ++frame) {
            stepFrames(1);
            EXPECT_EQ(pivot().row, 1 + frame) << "level " << level << ", frame " << frame;
        }
    }
}

// The soft drop uses the shorter of two intervals: level 11's 0.0430 s or the level's own. Levels
// 1 and 5 are sped up to 0.0430 s, while level 12 keeps 0.0282 s and level 13 keeps 0.0181 s, so
// that a soft drop never slows a piece down.
TEST_F(WorldTest, SoftDropFallsAtLevelElevenSpeedOrFaster) {
    struct Case {
        int level;
        float secondsPerRow;
    };
    const Case cases[] = {{1, 0.0430f}, {5, 0.0430f}, {11, 0.0430f}, {12, 0.0282f}, {13, 0.0181f}};
    for (const Case& c : cases) {
        startGame({T, I, O, L});
        world().setLevel(c.level);
        action(GameAction::SOFT_DROP_ON);
        world().gameLoop(c.secondsPerRow - 0.0001f);
        EXPECT_EQ(pivot().row, 1) << "level " << c.level;
        world().gameLoop(0.0002f);
        EXPECT_EQ(pivot().row, 2) << "level " << c.level;
    }
}

TEST_F(WorldTest, LiftingTheFingerRestartsTheFallCount) {
    startGame({T, I, O, L});
    action(GameAction::SOFT_DROP_ON);
    action(GameAction::SOFT_DROP_OFF);
    // Just under the 0.9998 s of level 1. Had the soft drop stayed on, its 0.0430 s would have
    // passed long before.
    world().gameLoop(0.9997f);
    EXPECT_EQ(pivot().row, 1) << "back to the level's own speed";
    // Every touch that ends sends the soft-drop-off action: tapping keeps the piece up.
    action(GameAction::SOFT_DROP_OFF);
    // Each round adds 0.5 s and then sets the count back to zero, so 20 rounds pass 10 s without
    // one fall. Without the reset the piece would drop every second round.
    for (int tap = 0; tap < 20; ++tap) {
        stepFrames(30);
        action(GameAction::SOFT_DROP_OFF);
    }
    EXPECT_EQ(pivot().row, 1);
}

TEST_F(WorldTest, LandedPieceLocksAfterHalfASecond) {
    startGame({O, I, T, L});
    world().setLevel(15);
    int frames = 0;
    // At level 15 the piece falls a row per frame, and the vibration marks the fall that fails.
    // The limit of 100 frames ends the loop if no landing comes; the row check after it then tells
    // the two cases apart.
    while (vibrations().count() == 0 && frames < 100) {
        stepFrames(1);
        ++frames;
    }
    ASSERT_EQ(pivot().row, 23) << "the landing vibrates once";
    EXPECT_EQ(vibrations().recent().back(), 0.05f);
    EXPECT_TRUE(world().canTouch()) << "moves are still allowed while the lock waits";
    // 29 frames are 0.483 s, short of the half second; the 30th completes it and locks the piece.
    stepFrames(29);
    EXPECT_EQ(screen_.lockCycles(), 0);
    stepFrames(1);
    EXPECT_EQ(screen_.lockCycles(), 1);
    EXPECT_EQ(screen_.lastValues(UIEvent::BOARD_CHANGED), (std::vector<int64_t>{2, 0, 75, 15}));
    EXPECT_EQ(screen_.events[screen_.events.size() - 3].kind, Payload::Kind::Int64List)
        << "the lock cycle's values, before the next piece's events 1004 and 1003";
    EXPECT_EQ(world().getPiece(Utility::getId(23, 5)).type, O);
    EXPECT_EQ(brick().type, I) << "the next piece entered";
    EXPECT_EQ(pivot().row, 1);
}

TEST_F(WorldTest, MovingOffALedgeMakesThePieceFallAgain) {
    setUpGame({O, I, T, L});
    // A ledge under the O's right column, two rows below where it enters.
    grid()[Utility::getId(3, 6)] = Piece{O, 9000};
    // The block has to be on the board before this command, since the piece enters at once and its
    // falls are checked against it.
    world().gameStep(GameCommand::NEXT_BRICK);
    // The O falls once onto the block in column 6, then its next fall fails: the lock waits.
    stepFrames(120);
    ASSERT_EQ(pivot().row, 2);
    ASSERT_EQ(vibrations().count(), 1u);
    // A quarter second into the lock delay, the move to the left takes the O off column 6, so
    // nothing holds it up any more. The next 30 frames bring the count to 0.75 s, past the half
    // second at which a resting piece would lock, and 15 more bring it to the full 1 s of a normal
    // fall.
    stepFrames(15);
    action(GameAction::MOVE_LEFT);
    // The count went on from 0.25 s: no lock after another half second, the next fall at 1 s.
    stepFrames(30);
    EXPECT_EQ(screen_.lockCycles(), 0);
    EXPECT_EQ(pivot().row, 2);
    stepFrames(15);
    EXPECT_EQ(pivot().row, 3);
}

TEST_F(WorldTest, PieceLockedInTheEntryRowEndsTheGameAndGameOverFollowsAfterAFifthOfASecond) {
    setUpGame({O, I, T, L});
    grid()[Utility::getId(3, 6)] = Piece{O, 9000};
    world().gameStep(GameCommand::NEXT_BRICK);
    // Falls once at 1 s, lands at 2 s, locks in row 2 at 2.5 s.
    stepFrames(150);
    EXPECT_EQ(screen_.lockCycles(), 1);
    EXPECT_EQ(world().getGameState(), World::STATE_IDLE);
    EXPECT_FALSE(world().canTouch());
    EXPECT_EQ(screen_.count(UIEvent::QUEUE_CHANGED), 1) << "no piece after the last one";
    // 11 frames are 0.183 s and 13 are 0.217 s. The checks stand on both sides of 0.2 s and leave
    // out the twelfth frame, where rounding could decide the result.
    stepFrames(11);
    EXPECT_EQ(screen_.count(UIEvent::GAME_OVER), 0);
    stepFrames(2);
    EXPECT_EQ(screen_.count(UIEvent::GAME_OVER), 1);
    // Another second passes to show that game over is sent once, not again on later frames.
    stepFrames(60);
    EXPECT_EQ(screen_.count(UIEvent::GAME_OVER), 1);
    EXPECT_EQ(world().getPiece(World::SPAWN_ID).type, O) << "the last piece stays where it locked";
}

// `PAUSE` is a toggle. The 30 frames before the pause and the 30 after it add up to the 60 of one
// fall, so the 600 frames in between must count for nothing.
TEST_F(WorldTest, PauseStopsTheClockAndResumeGoesOnFromThere) {
    startGame({T, I, O, L});
    stepFrames(30);
    world().gameStep(GameCommand::PAUSE);
    EXPECT_EQ(world().getGameState(), World::STATE_PAUSED);
    EXPECT_EQ(feedback_.count("sound/pause.mp3"), 1);
    stepFrames(600);
    EXPECT_EQ(pivot().row, 1);
    world().gameStep(GameCommand::PAUSE);
    EXPECT_EQ(world().getGameState(), World::STATE_PLAYING);
    stepFrames(29);
    EXPECT_EQ(pivot().row, 1);
    stepFrames(1);
    EXPECT_EQ(pivot().row, 2);

    world().gameStep(GameCommand::INIT);
    ASSERT_EQ(world().getGameState(), World::STATE_IDLE);
    world().gameStep(GameCommand::PAUSE);
    EXPECT_EQ(world().getGameState(), World::STATE_PLAYING) << "pausing an idle game starts it";
}

TEST_F(WorldTest, HardDropLocksAtOnceWithThePieceAlreadyOnTheBoard) {
    startGame({T, I, O, L});
    bool cellsDrawnAtDrop = false;
    // The board is read inside the event handler because it has to be right at that moment: the
    // screen may look up the landing cell, the event's first value, as soon as it is told. A check
    // after `play` would see only the state after the lock.
    screen_.onEvent = [&](const RecordedEvent& event) {
        if (event.id != UIEvent::HARD_DROP) return;
        EXPECT_EQ(event.kind, Payload::Kind::Int32List);
        cellsDrawnAtDrop = world().getPiece(static_cast<int>(event.values[0])).type == T;
    };
    play("H");
    EXPECT_EQ(screen_.lastValues(UIEvent::HARD_DROP), (std::vector<int64_t>{Utility::getId(23, 5), T, 0}));
    EXPECT_TRUE(cellsDrawnAtDrop);
    EXPECT_EQ(vibrations().count(), 1u);
    EXPECT_EQ(feedback_.count("sound/force-hit.mp3"), 1);
    EXPECT_EQ(screen_.lockCycles(), 1) << "locked without a delay";
    EXPECT_EQ(brick().type, I);
}

TEST_F(WorldTest, HardDropOfARestingPieceFailsAndTheLockWaits) {
    startGame({T, I, O, L});
    // 22 steps take the pivot from row 1 to row 23. The extra one after the loop fails, which
    // starts the lock delay.
    for (int row = 1; row < 23; ++row) play("D");
    play("D");
    ASSERT_EQ(pivot().row, 23);
    // There is no row left to drop, so the hard drop sends no event and does not lock the piece
    // early; it still locks after its 30 frames.
    play("H");
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 0);
    EXPECT_EQ(screen_.lockCycles(), 0);
    stepFrames(30);
    EXPECT_EQ(screen_.lockCycles(), 1);
}

TEST_F(WorldTest, SoundSwitchOffSilencesEffectsAndVibrations) {
    // -1 means off. It is set before the game starts, so it covers each sound and vibration of the
    // test.
    g_userInfo->enableSound = -1;
    startGame({T, I, O, L});
    play("H");
    world().gameStep(GameCommand::PAUSE);
    EXPECT_EQ(screen_.lockCycles(), 1);
    EXPECT_EQ(vibrations().count(), 0u);
    // The model still asks; the sound facade, which keeps the switch, plays nothing (its trace of
    // each effect it plays stays empty).
    EXPECT_EQ(feedback_.sounds, (std::vector<std::string>{"sound/force-hit.mp3", "sound/pause.mp3"}));
    EXPECT_EQ(log_->countContaining("sound effect:"), 0);
}

TEST_F(WorldTest, UnknownActionsAndCommandsChangeNothing) {
    startGame({T, I, O, L});
    const size_t events = screen_.events.size();
    // No action has the number 8. It is logged twice, as asked for and as not done, and leaves the
    // piece and the event list alone.
    action(8);
    EXPECT_EQ(log_->countContaining("doAction 8"), 1);
    EXPECT_EQ(log_->countContaining("did not do action 8"), 1);
    for (const int command : {0, 12, 999}) world().gameStep(command);
    world().update(7, {});
    EXPECT_EQ(screen_.events.size(), events);
    EXPECT_EQ(brick().id, World::SPAWN_ID);
    EXPECT_EQ(world().getGameState(), World::STATE_PLAYING);
}

TEST_F(WorldTest, SpawnCommandsWhileAPieceIsInPlayAreIgnored) {
    startGame({T, I, O, L});
    const size_t events = screen_.events.size();
    // A late row-clear signal or a second countdown end must not put a second piece on the board.
    world().gameStep(GameCommand::REMOVE_LINE_DONE);
    world().gameStep(GameCommand::NEXT_BRICK);
    world().update(GameCommand::NEXT_BRICK, {});
    EXPECT_EQ(screen_.events.size(), events);
    EXPECT_EQ(playfieldBlocks(), 4);
    EXPECT_EQ(brick().type, T);
    // The message route spawns the first piece like command 3 does.
    setUpGame({O, I, T, L});
    world().update(GameCommand::NEXT_BRICK, {});
    EXPECT_EQ(brick().type, O);
}

// The next piece's cells are checked before it is drawn. If one is taken, the game goes idle, the
// block stays and the queue does not move on, so the one `QUEUE_CHANGED` is that of the first
// piece.
TEST_F(WorldTest, GameEndsRatherThanSpawnOverALockedBlock) {
    setUpGame({O, I, T, L});
    // Row 2 stays free in columns 4 to 6, but the next piece, an I, needs column 7 of row 1.
    grid()[Utility::getId(1, 7)] = Piece{static_cast<int>(BrickType::Z), 9000};
    world().gameStep(GameCommand::NEXT_BRICK);
    play("H");
    EXPECT_EQ(world().getGameState(), World::STATE_IDLE);
    EXPECT_EQ(world().getPiece(Utility::getId(1, 7)).type, static_cast<int>(BrickType::Z))
        << "the block survives";
    EXPECT_EQ(screen_.count(UIEvent::QUEUE_CHANGED), 1);
}

TEST_F(WorldTest, HoldIsOncePerPieceAndSwapsTheHeldKindBackIn) {
    startGame({T, I, O, L, J, J});
    ASSERT_TRUE(world().canHold());
    screen_.events.clear();
    // Nothing is held yet, so the replacement comes from the queue and `QUEUE_CHANGED` is sent
    // first.
    world().gameStep(GameCommand::HOLD_BRICK);
    EXPECT_EQ(screen_.ids(),
              (std::vector<int>{UIEvent::QUEUE_CHANGED, UIEvent::BOARD_CHANGED, UIEvent::BRICK_HELD}));
    EXPECT_EQ(screen_.events.back().values, std::vector<int64_t>{T});
    EXPECT_EQ(world().getHeldKind(), T);
    EXPECT_EQ(brick().type, I);
    EXPECT_EQ(playfieldBlocks(), 4) << "the held T left the board";
    EXPECT_FALSE(world().canHold());

    play("H");
    EXPECT_TRUE(world().canHold()) << "the lock allows the next hold";
    ASSERT_EQ(brick().type, O);
    play("RR");
    screen_.events.clear();
    // Now a T is held, so the O and the T change places and the queue stays as it is. The T comes
    // in at the entry cell with rotation 0, whatever the moves before did to the O.
    world().gameStep(GameCommand::HOLD_BRICK);
    EXPECT_EQ(screen_.ids(), (std::vector<int>{UIEvent::BOARD_CHANGED, UIEvent::BRICK_HELD}));
    EXPECT_EQ(screen_.events.back().values, std::vector<int64_t>{O});
    EXPECT_EQ(brick().type, T);
    EXPECT_EQ(brick().id, World::SPAWN_ID);
    EXPECT_EQ(brick().rotation, 0);
    EXPECT_EQ(world().getNextBricks(), (std::vector<BrickType>{BrickType::L, BrickType::J, BrickType::J}));
    EXPECT_FALSE(world().canHold());
}

TEST_F(WorldTest, PieceFromTheHoldSharesItsSerialWithNoOtherPiece) {
    startGame({T, I, O, L, J, J});
    world().gameStep(GameCommand::HOLD_BRICK);
    play("H");
    world().gameStep(GameCommand::HOLD_BRICK);
    ASSERT_EQ(brick().type, T);
    const int heldOutSerial = brick().serial;
    play("LLLH");
    ASSERT_EQ(brick().type, L);
    EXPECT_NE(brick().serial, heldOutSerial) << "the board view would outline both pieces as one";
    play("RRRH");
    std::vector<int> serials;
    for (int cell = 0; cell < Utility::ROWS * Utility::COLUMNS; ++cell) {
        const Piece& piece = world().getPiece(cell);
        if (piece.type >= 0 && piece.type <= 6) serials.push_back(piece.serial);
    }
    // A piece covers four cells, so each serial must turn up exactly four times; two pieces
    // sharing one would give eight.
    for (const int serial : serials)
        EXPECT_EQ(std::count(serials.begin(), serials.end(), serial), 4) << serial;
}

TEST_F(WorldTest, HoldDoesNothingWithoutAPieceInPlay) {
    setUpGame({I, O, T, L, J, J});
    layBoard(grid(), {"XXX....XXX", "XXXXXXXXX."});
    world().gameStep(GameCommand::NEXT_BRICK);
    play("H");
    ASSERT_FALSE(brick().valid()) << "waiting for the row-clear effects";
    const size_t events = screen_.events.size();
    world().gameStep(GameCommand::HOLD_BRICK);
    EXPECT_EQ(screen_.events.size(), events);
    EXPECT_EQ(world().getHeldKind(), -1);
    EXPECT_TRUE(world().canHold());
}

TEST_F(WorldTest, HoldIsRefusedWhenTheIncomingPieceHasNoRoom) {
    setUpGame({O, I, T, L, J, J});
    grid()[Utility::getId(1, 7)] = Piece{static_cast<int>(BrickType::Z), 9000};
    world().gameStep(GameCommand::NEXT_BRICK);
    const size_t events = screen_.events.size();
    world().gameStep(GameCommand::HOLD_BRICK);
    EXPECT_EQ(screen_.events.size(), events);
    EXPECT_EQ(brick().type, O);
    EXPECT_EQ(world().getPiece(World::SPAWN_ID).type, O) << "the O is drawn back";
    EXPECT_EQ(world().getPiece(Utility::getId(1, 7)).type, static_cast<int>(BrickType::Z));
    EXPECT_EQ(world().getHeldKind(), -1);
    EXPECT_TRUE(world().canHold());
}

TEST_F(WorldTest, CheatMakesTheNextPieceAnI) {
    startGame({T, O, O, O, O, O});
    screen_.events.clear();
    world().gameStep(GameCommand::CHEAT_BRICK);
    EXPECT_EQ(screen_.ids(), std::vector<int>{UIEvent::QUEUE_CHANGED});
    EXPECT_EQ(screen_.events[0].values, std::vector<int64_t>{1});
    EXPECT_EQ(world().getNextBricks().front(), BrickType::I);
    play("H");
    EXPECT_EQ(brick().type, I);
}

}  // namespace
