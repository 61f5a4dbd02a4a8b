#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/Message/Payload.h"
#include "Model/BrickType.h"
#include "Model/GameLogic.h"
#include "Model/Piece.h"
#include "Model/TSpinType.h"

/// The game-state machine: the state of the current game and the rules of its flow.
///
/// Screens and the gesture controller send commands (`gameStep`, ids in `GameCommand`); the frame
/// update calls `gameLoop` once per frame for the fall and lock timers; every visible change goes
/// out as a UI event through `g_uiEvents` (the screen manager, `ModelOutlets.h`; ids in `UIEvent`),
/// synchronously. It also plays effects and asks for short vibrations through `g_feedback` (the
/// sound facade, which applies the sound switch), and posts the game-over event through `g_timer`:
/// all three must exist before the first command. Main thread only.
class World {
public:
    /// Values of `getGameState`.
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_PAUSED = 3;
    /// Values of the piece phase.
    static constexpr int PHASE_NONE = 0;
    static constexpr int PHASE_FALLING = 1;
    static constexpr int PHASE_LOCK_PENDING = 2;
    /// Where every new piece enters: row 1, column 5, rotation 0.
    static constexpr int SPAWN_ID = 269;
    /// Length of the short vibrations on landing and hard drop, in seconds.
    static constexpr float VIBRATION_SECONDS = 0.05f;
    /// Delay of the game-over event after the end of the game, in seconds.
    static constexpr long double GAME_OVER_DELAY = 0.2L;

    static std::unique_ptr<World> create();

    /// STATE_IDLE (before the start and after the end), STATE_PLAYING or STATE_PAUSED.
    int getGameState() const { return _gameState; }
    /// True while a piece is falling or waiting to lock: touches may act on it.
    bool canTouch() const;
    /// True when the hold has not been used since the last lock.
    bool canHold() const { return !_holdUsed; }
    /// The next kinds, the first spawns next; three once a game is set up.
    const std::vector<BrickType>& getNextBricks() const { return _nextBricks; }
    /// The board cell at `id` (0..287), for the board view's repaint: no logging, no copy.
    const Piece& getPiece(int id) const { return _logic->getGrid().cell(id); }

    int getLevel() const { return _level; }
    int64_t getScore() const { return _score; }
    int getLevelGoal() const { return _levelGoal; }
    /// Pieces spawned in this game.
    int getPieceCount() const { return _pieceCount; }
    /// Occupied rows counted from the bottom after the last lock.
    int getStackHeight() const { return _stackHeight; }
    /// Kind in the hold slot, -1 when empty.
    int getHeldKind() const { return _heldKind; }
    /// The current-piece controller and, through it, the board, read-only (automation, tests).
    const GameLogic& getLogic() const { return *_logic; }
    /// The board for tests and benchmarks that lay out cells before they play; never for the game.
    Grid& gridForTests() { return _logic->gridForTests(); }

    /// Runs one command; ids outside 1..11 are ignored. Only DO_ACTION reads `payload` (one int, a
    /// `GameAction`).
    void gameStep(int command, Payload payload = {});
    /// Messages routed through the message sink: id 3 spawns the next piece, others are ignored.
    void update(int id, Payload payload);
    /// The per-frame step: `dt` seconds since the last frame. Runs the fall and lock timers while
    /// the game is playing.
    void gameLoop(float dt);

    /// Command 1: an empty board, score 0, level 1, three new kinds in the queue.
    void init();
    /// Command 2: resets the counters and starts playing; no piece until command 3.
    void startGame();
    /// Spawns the front kind of the queue.
    void processNextBrick();
    /// One move, rotation or hard drop of the current piece.
    void processDoAction(int action);
    void processSoftDrop();
    void processUnSoftDrop();
    /// Playing <-> paused; an idle game starts playing.
    void processPause();
    /// Fall interval and lock delay from the current level.
    void setThresholds();

    /// Locks the current piece where it is, then removes rows, scores and levels up.
    void processLockBrick();
    /// Adds the points of a lock that removed `rows` (1..4) rows.
    void addScore(int rows, TSpinType tspin);
    /// Lowers the level goal; true when it is used up.
    bool checkLevelUp(int rows, TSpinType tspin);
    /// Level `n` clamped to 1..15, with its speed, lock delay and a goal of 5 x level.
    void setLevel(int n);
    /// Command 8, or straight after a lock that removed nothing: reports the values, then the
    /// end-of-game test.
    void processRemoveLineDone();
    void processCheckEndGame();
    void endGame();
    /// Puts the current piece into the hold and brings out the held one (or the next).
    void processHoldBrick();
    /// Makes the next piece an I.
    void processCheatBrick();

private:
    World();

    void initNextBrick();
    /// Commands 3 and 8 spawn a piece: only while a game runs and no piece is in play, so a late or
    /// repeated command cannot leave a second piece on the board.
    void spawnIfAwaited(int command);
    void vibrate();
    double fallIntervalOfRow(int rowIndex) const;

    std::vector<BrickType> _nextBricks;
    int _gameState = STATE_IDLE;
    bool _holdUsed = false;
    /// Seconds between two automatic one-row falls.
    double _fallInterval = 0.0;
    /// Seconds a landed piece waits before it locks.
    double _lockDelay = 0.0;
    /// Seconds counted in the current phase.
    double _elapsed = 0.0;
    int _phase = PHASE_NONE;
    int _level = 1;
    /// Pieces spawned in this game; also the serial of the next piece.
    int _pieceCount = 0;
    /// Occupied rows counted from the bottom after the last lock.
    int _stackHeight = 0;
    /// Weighted rows still needed for the next level.
    int _levelGoal = 5;
    int64_t _score = 0;
    /// Clearing locks in a row minus one; -1 after a lock that cleared nothing.
    int _combo = -1;
    int _fourRowStreak = 0;
    /// Locks in a row with the result TSPIN.
    int _tspinStreak = 0;
    int _heldKind = -1;
    std::unique_ptr<GameLogic> _logic;
};

/// The game model, created at start-up; lives until the process ends.
extern std::unique_ptr<World> g_logic;
