/*
 * Drives a game through a cycle of spawn, fall, lock, scoring and end-of-game test. Commands enter
 * through gameStep, while gameLoop advances the one timer, _elapsed, which serves both the fall
 * and the lock delay depending on _phase. A lock that removes nothing goes straight on to the next
 * spawn; one that removes rows leaves the phase at PHASE_NONE until REMOVE_LINE_DONE arrives. INIT
 * has to run first because it fills the queue, then START_GAME, then NEXT_BRICK for the first
 * piece.
 */
#include "Model/World.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "Framework/Timer/AsyncTimer.h"
#include "Framework/Utils/GameLog.h"
#include "Model/GameIds.h"
#include "Model/GameTables.h"
#include "Model/GenerateBrick.h"
#include "Model/ModelObserver.h"
#include "Model/ModelOutlets.h"
#include "Stage/core/Random.h"

std::unique_ptr<World> g_logic;

namespace {

constexpr int kLevelCount = static_cast<int>(levelTable.size());
// The soft drop is never slower than level 11.
constexpr int kSoftDropRowIndex = 10;
constexpr int kGoalPerLevel = 5;
constexpr int kComboBonus = 50;
constexpr int kClearedBoardBonus = 10000;

void post(int event, Payload data = {}) {
    ModelObserver::postUIEvent(event, std::move(data));
}

void playEffect(const char* file) {
    assert(g_feedback && "set g_feedback (g_gameSound) before the game model plays sounds");
    g_feedback->playEffectSound(file);
}

}  // namespace

std::unique_ptr<World> World::create() {
    return std::unique_ptr<World>(new World());
}

World::World() : _logic(GameLogic::create()) {
    // Other code may still draw from rand(); seed it from the engine's random device so a seeded
    // run repeats.
    std::srand(stage::random().next());
}

bool World::canTouch() const {
    const Brick& brick = _logic->getBrick();
    return brick.type >= 0 && brick.id >= 0 && _phase > PHASE_NONE;
}

void World::gameStep(int command, Payload payload) {
    if (ModelObserver* observer = ModelObserver::installed()) observer->onCommand(command, payload);
    switch (command) {
        case GameCommand::INIT:
            init();
            post(UIEvent::INIT_DONE);
            break;
        case GameCommand::START_GAME:
            startGame();
            post(UIEvent::GAME_STARTED);
            break;
        case GameCommand::NEXT_BRICK:
            spawnIfAwaited(command);
            break;
        case GameCommand::DO_ACTION: {
            const int action = payloadInt(payload, 0);
            // The two soft-drop actions change only timing, so they are handled here and never
            // reach the piece controller.
            if (action == GameAction::SOFT_DROP_ON) {
                processSoftDrop();
            } else if (action == GameAction::SOFT_DROP_OFF) {
                processUnSoftDrop();
            } else {
                processDoAction(action);
            }
            break;
        }
        case GameCommand::LOCK_BRICK:
            processLockBrick();
            break;
        case GameCommand::PAUSE:
            processPause();
            break;
        case GameCommand::HOLD_BRICK:
            processHoldBrick();
            break;
        case GameCommand::REMOVE_LINE_DONE:
            spawnIfAwaited(command);
            break;
        case GameCommand::CHECK_END_GAME:
            processCheckEndGame();
            break;
        case GameCommand::END_GAME:
            endGame();
            break;
        case GameCommand::CHEAT_BRICK:
            processCheatBrick();
            break;
        default:
            break;
    }
}

void World::update(int id, Payload payload) {
    if (id == GameCommand::NEXT_BRICK) spawnIfAwaited(id);
}

void World::spawnIfAwaited(int command) {
    // Only an idle game refuses the command for its state. A paused game still spawns, and the
    // piece then hangs at the entry because gameLoop does not count while paused.
    if (_gameState == STATE_IDLE || _phase != PHASE_NONE || _logic->getBrick().valid()) {
        LOG_INFO("command %d ignored: no game runs or a piece is in play", command);
        return;
    }
    // After a row removal the values are reported and the end of the game is tested before the
    // spawn; NEXT_BRICK spawns without that test.
    if (command == GameCommand::REMOVE_LINE_DONE) {
        processRemoveLineDone();
    } else {
        processNextBrick();
    }
}

void World::gameLoop(float dt) {
    if (_gameState != STATE_PLAYING) return;
    if (_phase == PHASE_LOCK_PENDING) {
        _elapsed += dt;
        if (_elapsed >= _lockDelay) {
            // Timer and phase are reset before the call, because processLockBrick can spawn the
            // next piece and set PHASE_FALLING. Resetting them afterwards would leave that piece
            // hanging.
            _elapsed = 0.0;
            _phase = PHASE_NONE;
            processLockBrick();
            LOG_INFO("lockBrick");
        }
    } else if (_phase == PHASE_FALLING) {
        _elapsed += dt;
        // Back to 0 rather than minus the interval: at most one row per frame, even where the
        // interval is shorter than a frame.
        if (_elapsed >= _fallInterval) {
            _elapsed = 0.0;
            // Sent as a command rather than called directly, so an installed observer also hears
            // the automatic falls.
            gameStep(GameCommand::DO_ACTION, intPayload(GameAction::MOVE_DOWN));
        }
    }
}

void World::init() {
    _gameState = STATE_IDLE;
    _score = 0;
    _level = 1;
    setThresholds();
    _levelGoal = kGoalPerLevel;
    _logic->init();
    // Cleared first, so a repeated INIT still leaves three kinds in the queue.
    _nextBricks.clear();
    for (int i = 0; i < 3; ++i) _nextBricks.push_back(GenerateBrick::getInstance()->nextBrick());
}

void World::startGame() {
    _holdUsed = false;
    _heldKind = -1;
    _phase = PHASE_NONE;
    _level = 1;
    setThresholds();
    _gameState = STATE_PLAYING;
    _levelGoal = kGoalPerLevel;
    _pieceCount = 0;
    _tspinStreak = 0;
    // Starting at -1 makes the first clearing lock combo 0, so the bonus and the COMBO event begin
    // with the second in a row.
    _combo = -1;
    _fourRowStreak = 0;
    post(UIEvent::LEVEL_GOAL, intPayload(_levelGoal));
}

void World::initNextBrick() {
    assert(!_nextBricks.empty() && "run command 1 (init) before spawning pieces");
    const int kind = static_cast<int>(_nextBricks.front());
    LOG_INFO("processNextBrick %d", kind);
    // The serial is the count before it is raised: the first piece gets serial 0, and
    // QUEUE_CHANGED then reports 1.
    _logic->initBrick(SPAWN_ID, kind, _pieceCount);
    _pieceCount += 1;
    _nextBricks.erase(_nextBricks.begin());
    _nextBricks.push_back(GenerateBrick::getInstance()->nextBrick());
    post(UIEvent::QUEUE_CHANGED, intPayload(_pieceCount));
}

void World::processNextBrick() {
    initNextBrick();
    _logic->drawBrick();
    post(UIEvent::BOARD_CHANGED);
    _elapsed = 0.0;
    _phase = PHASE_FALLING;
}

void World::vibrate() {
    assert(g_feedback && "set g_feedback (g_gameSound) before the game model runs: it takes the vibrations");
    g_feedback->vibrate(VIBRATION_SECONDS);
}

void World::processDoAction(int action) {
    LOG_INFO("doAction %d", action);
    if (_logic->doAction(action)) {
        LOG_INFO("do action %d success", action);
        post(UIEvent::BOARD_CHANGED);
        if (action == GameAction::MOVE_RIGHT || action == GameAction::MOVE_LEFT ||
            action == GameAction::ROTATE) {
            // Off a ledge or freed by a turn: the piece falls again, and the count goes on.
            if (_phase == PHASE_LOCK_PENDING && _logic->canMoveDown()) _phase = PHASE_FALLING;
        } else if (action == GameAction::HARD_DROP) {
            const Brick& brick = _logic->getBrick();
            const int32_t dropped[3] = {brick.id, brick.type, brick.rotation};
            // Reported before the lock, since processLockBrick can already bring in the next
            // piece.
            post(UIEvent::HARD_DROP, borrowedArray(dropped));
            vibrate();
            processLockBrick();
        }
        return;
    }
    LOG_INFO("did not do action %d", action);
    // A move down that fails means the piece has landed; without a piece there is nothing to lock.
    if (action == GameAction::MOVE_DOWN && _logic->getBrick().valid()) {
        // A move down that fails while the piece is already waiting to lock starts the wait again
        // from zero.
        vibrate();
        _phase = PHASE_LOCK_PENDING;
        _elapsed = 0.0;
        LOG_INFO("lock timeLock %.2f", _elapsed);
    }
}

double World::fallIntervalOfRow(int rowIndex) const {
    // Gravity is in rows per sixtieth of a second. A gravity of 0.5 gives 1 / 0.5 / 60, about
    // 0.033 seconds per row.
    return 1.0 / tableAt(levelTable, rowIndex).gravity / 60.0;
}

void World::processSoftDrop() {
    const int levelRow = std::min(_level - 1, kLevelCount - 1);
    // At level 3 the level's own row is 2, so row 10 is used; at level 13 row 12 is kept. The
    // interval lasts until processUnSoftDrop or setThresholds replaces it, so a level-up also ends
    // it.
    _fallInterval = fallIntervalOfRow(std::max(levelRow, kSoftDropRowIndex));
}

void World::processUnSoftDrop() {
    // The next fall waits a full normal interval. The lock delay uses the same timer, so a landed
    // piece starts its wait again too.
    _elapsed = 0.0;
    _fallInterval = fallIntervalOfRow(std::min(_level - 1, kLevelCount - 1));
}

void World::processPause() {
    playEffect("sound/pause.mp3");
    _gameState = _gameState == STATE_PLAYING ? STATE_PAUSED : STATE_PLAYING;
}

void World::setThresholds() {
    // Levels count from 1 and table rows from 0, hence the minus one.
    const int rowIndex = std::min(_level - 1, kLevelCount - 1);
    _fallInterval = fallIntervalOfRow(rowIndex);
    _lockDelay = tableAt(levelTable, rowIndex).lockDelay;
}

void World::processLockBrick() {
    playEffect("sound/force-hit.mp3");
    int rows = 0;
    int tspinValue = NO_TSPIN;
    _logic->lockBrick(rows, tspinValue);
    const auto tspin = static_cast<TSpinType>(tspinValue);
    _tspinStreak = tspin == TSPIN ? _tspinStreak + 1 : 0;
    _holdUsed = false;
    _phase = PHASE_NONE;
    // Taken after the lock and before the scoring, which reads 0 as a cleared board.
    _stackHeight = _logic->getHeight();
    LOG_INFO("processLockBrick %d - %d - %d - %d", rows, _tspinStreak, tspinValue, _stackHeight);
    if (rows == 0) {
        _combo = -1;
        _fourRowStreak = 0;
        _tspinStreak = 0;
        processRemoveLineDone();
        return;
    }
    playEffect("sound/line-remove.mp3");
    _fourRowStreak = rows == 4 ? _fourRowStreak + 1 : 0;
    _combo += 1;
    // Scored before the level can rise, so the lock that completes a level is still paid at the
    // old one.
    addScore(rows, tspin);
    if (_stackHeight == 0) post(UIEvent::BOARD_CLEARED);
    if (_combo >= 1) post(UIEvent::COMBO, intPayload(_combo));
    if (checkLevelUp(rows, tspin)) setLevel(_level + 1);
    // The cycle goes on with command 8, once the screen's row-clear effects have ended.
}

void World::addScore(int rows, TSpinType tspin) {
    const int64_t level = _level;
    _score += level * tableAt(lineScore, rows);
    // The third clearing lock in a row has combo 2, which at level 2 adds 50 * 2 * 2 = 200 points.
    if (_combo >= 1) _score += kComboBonus * _combo * level;
    // Both streaks include the current lock, so the extra points start with the second in a row.
    // Four-row clears use the fixed entry 1, T-spins the entry for their row count.
    if (_fourRowStreak >= 2) {
        _score += level * tableAt(b2bScore, 1);
    } else if (rows != 4 && _tspinStreak >= 2) {
        _score += level * tableAt(b2bScore, rows);
    }
    // A streak of at least 1 means this very lock was a TSPIN, as any other result has set it back
    // to 0.
    if (_tspinStreak >= 1) _score += level * tableAt(tspinScore, rows);
    if (tspin == TSPIN_MINI) _score += level * tableAt(miniScore, rows);
    if (_stackHeight == 0 && _pieceCount >= 1) _score += kClearedBoardBonus * level;
}

bool World::checkLevelUp(int rows, TSpinType tspin) {
    // The goal may drop below zero, and the surplus is not carried over: setLevel writes a fresh
    // goal.
    _levelGoal -= tspin != NO_TSPIN ? tableAt(tspinGoal, rows) : tableAt(lineGoal, rows);
    return _levelGoal <= 0;
}

void World::setLevel(int n) {
    // At the last level the clamp keeps the level where it is, and the goal is simply refilled.
    _level = std::clamp(n, 1, kLevelCount);
    setThresholds();
    _levelGoal = kGoalPerLevel * _level;
}

void World::processRemoveLineDone() {
    LOG_INFO("processRemoveLineDone");
    const int64_t values[4] = {_stackHeight, _score, _levelGoal, _level};
    // Posted before the end-of-game test, which may spawn a piece and post events of its own. The
    // order of the values is stack height, score, level goal, level.
    post(UIEvent::BOARD_CHANGED, borrowedArray(values));
    processCheckEndGame();
}

void World::processCheckEndGame() {
    assert(!_nextBricks.empty() && "run command 1 (init) before the end-of-game test");
    // The entry cells must be free, and so must every cell the next piece takes: drawing it over
    // a locked block would lose that block when the piece moves on.
    if (_logic->gameOver() || !_logic->canPlace(SPAWN_ID, static_cast<int>(_nextBricks.front()))) {
        LOG_INFO("processCheckEndGame::endGame");
        endGame();
        return;
    }
    LOG_INFO("processCheckEndGame::nextBrick");
    processNextBrick();
}

void World::endGame() {
    assert(g_timer && "create g_timer before the game model runs: the game-over event waits on it");
    // Idle at once, although the event comes later: in between, gameLoop stands still and spawn
    // commands are refused. The callback captures nothing, so it does not depend on this object.
    _gameState = STATE_IDLE;
    g_timer->setTimeout(GAME_OVER_DELAY, [] { post(UIEvent::GAME_OVER); });
    LOG_INFO("endGame");
}

void World::processHoldBrick() {
    // The piece that goes into the hold leaves the board, so the piece that comes out can take
    // its serial without sharing one with any other piece on the board.
    const int serial = _logic->getBrick().serial;
    const int kind = _logic->holdBrick();
    // A negative kind means nothing was taken into the hold, so the state stays as it was.
    if (kind < 0) return;
    const int incoming = _heldKind >= 0 ? _heldKind : static_cast<int>(_nextBricks.front());
    // Tested once the current piece is off the board, so its own cells cannot block the entry. On
    // a refusal the piece is drawn again and the hold stays unused.
    if (!_logic->canPlace(SPAWN_ID, incoming)) {
        LOG_INFO("hold refused: kind %d has no room at the entry", incoming);
        _logic->drawBrick();
        return;
    }
    _holdUsed = true;
    if (_heldKind < 0) {
        // With an empty slot the next kind comes from the queue and gets a new serial, so it
        // counts as a spawned piece; a swap leaves the count alone.
        processNextBrick();
    } else {
        _logic->initBrick(SPAWN_ID, _heldKind, serial);
        _logic->drawBrick();
        post(UIEvent::BOARD_CHANGED);
        _elapsed = 0.0;
        _phase = PHASE_FALLING;
    }
    // Stored last, because the branches above still need the kind that was held before.
    _heldKind = kind;
    post(UIEvent::BRICK_HELD, intPayload(kind));
}

void World::processCheatBrick() {
    if (_nextBricks.empty()) return;
    // Replaces the front kind without lengthening the queue. The piece count is unchanged, and the
    // event tells the screens that the queue differs.
    _nextBricks.front() = BrickType::I;
    post(UIEvent::QUEUE_CHANGED, intPayload(_pieceCount));
}
