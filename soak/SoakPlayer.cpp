/*
 * Plays games by itself, at random or with planned placements, and watches that they keep moving.
 * Commands and interface events set marks, such as when the last piece came or a row was removed,
 * measured in frames played so far. After each frame the board rules are checked, the marks are
 * compared with their time limits, and the next input steps are appended for the game to take. The
 * run ends when enough games are over or when no new one starts in time.
 */
#include "soak/SoakPlayer.h"

#include <algorithm>

#include "Engine/Screen/BaseLayer.h"
#include "Game/View/GUIEndGame.h"
#include "Game/View/GUIGame.h"
#include "Model/GameIds.h"
#include "Model/World.h"
#include "Stage/ui/Button.h"
#include "soak/PlacingBot.h"

namespace {

ScriptStep keyStep(int64_t frame, GameKey key, bool down) {
    ScriptStep step;
    step.frame = frame;
    step.kind = ScriptStep::Kind::Key;
    step.key = key;
    step.down = down;
    return step;
}

// Press and release fall in the same frame, so the key is not held.
void pressKey(int64_t frame, GameKey key, std::vector<ScriptStep>& input) {
    input.push_back(keyStep(frame, key, true));
    input.push_back(keyStep(frame, key, false));
}

ScriptStep touchStep(int64_t frame, ScriptStep::Phase phase, float x, float y) {
    ScriptStep step;
    step.frame = frame;
    step.kind = ScriptStep::Kind::Touch;
    step.phase = phase;
    step.x = x;
    step.y = y;
    return step;
}

/// A tap on the button tagged `tag` of the top-most screen, when it has one.
bool tapButton(int64_t frame, int tag, std::vector<ScriptStep>& input) {
    BaseLayer* screen = HeadlessRun::topScreen();
    // Without a screen or such a button no step is added, so callers may try tags that the present
    // screen lacks.
    if (!screen || !screen->getButton(tag)) return false;
    ScriptStep step;
    step.frame = frame;
    step.kind = ScriptStep::Kind::Button;
    step.tag = tag;
    input.push_back(step);
    return true;
}

int pivotColumn(const Brick& brick) {
    return Utility::getCoordinates(brick.id).col;
}

}  // namespace

SoakPlayer::SoakPlayer(Style style, int games, uint32_t seed)
    : _style(style), _gamesWanted(games), _random(seed) {}

void SoakPlayer::fail(int64_t frame, const std::string& what) {
    if (_failures.size() < 20) _failures.push_back("frame " + std::to_string(frame) + ": " + what);
}

// The player's own failures come first, then those of the board rules, so the lines are not in
// frame order. Each list has its own cap of 20.
std::vector<std::string> SoakPlayer::failures() const {
    std::vector<std::string> all = _failures;
    all.insert(all.end(), _invariants.failures().begin(), _invariants.failures().end());
    return all;
}

void SoakPlayer::onCommand(int command) {
    if (command == GameCommand::INIT) {
        _started = true;
        _gameOver = false;
        _gameOverAt = -1;
        _rowRemovedAt = -1;
        _piecesThisGame = 0;
        // Matches no planned piece, so the bot plans afresh for the first piece of the new game.
        _planSerial = -1;
        _invariants.newGame();
    }
    // The removal is acknowledged, which stops its clock.
    if (command == GameCommand::REMOVE_LINE_DONE) _rowRemovedAt = -1;
}

void SoakPlayer::onUIEvent(int event) {
    if (event == UIEvent::ROW_REMOVED) {
        ++_figures.rowsCleared;
        // Only the first row of a clear starts the clock; further rows before the acknowledgement
        // must not push the limit back.
        if (_rowRemovedAt < 0) _rowRemovedAt = _figures.frames;
    }
    if (event == UIEvent::QUEUE_CHANGED) {
        ++_figures.pieces;
        ++_piecesThisGame;
        _lastPieceAt = _figures.frames;
    }
    // A repeated event counts the game once; the flag falls again with the next INIT.
    if (event == UIEvent::GAME_OVER && !_gameOver) {
        _gameOver = true;
        _gameOverAt = _figures.frames;
        ++_figures.games;
    }
}

// Returns false to end the run. The marks are moved on before they are compared, and the game
// count is tested before any input is chosen, so the last wanted game ends the run without
// touching its popup.
bool SoakPlayer::afterFrame(int64_t frame, std::vector<ScriptStep>& input) {
    ++_figures.frames;
    const World& world = *g_logic;
    _invariants.check(world, frame);
    _figures.highestLevel = std::max(_figures.highestLevel, world.getLevel());
    const bool playing = world.getGameState() == World::STATE_PLAYING;
    const bool paused = world.getGameState() == World::STATE_PAUSED;

    // While paused nothing is expected to move; the clocks of the stuck checks wait too.
    if (paused) {
        // The frame count has just gone up, so moving the mark by one keeps the distance: a piece
        // at 100 seen from 160 is 60 frames old, and after 30 paused frames 130 seen from 190
        // still is.
        ++_lastPieceAt;
        if (_rowRemovedAt >= 0) ++_rowRemovedAt;
    }
    if (_rowRemovedAt >= 0 && _figures.frames - _rowRemovedAt == MAX_ROW_CLEAR_FRAMES)
        fail(frame,
             "a removed row was not acknowledged within " + std::to_string(MAX_ROW_CLEAR_FRAMES / 60) + " s");
    if (playing && _figures.frames - _lastPieceAt == MAX_FRAMES_WITHOUT_PIECE)
        fail(frame, "no new piece for " + std::to_string(MAX_FRAMES_WITHOUT_PIECE / 60) + " s of play");
    if (_gameOver && _figures.frames - _gameOverAt == MAX_FRAMES_TO_NEW_GAME) {
        fail(frame,
             "no new game within " + std::to_string(MAX_FRAMES_TO_NEW_GAME / 60) + " s of the game over");
        // The remaining games could not be played either.
        return false;
    }
    if (_figures.games >= _gamesWanted) return false;

    if (_gameOver) {
        // The game-over popup's new-game button, once the popup is there.
        BaseLayer* top = HeadlessRun::topScreen();
        if (dynamic_cast<GUIEndGame*>(top) && chance(0.1)) tapButton(frame, GUIEndGame::TAG_NEW_GAME, input);
        // The back key hid the popup: a tap on the ended game brings it back.
        if (dynamic_cast<GUIGame*>(top) && chance(0.1)) {
            input.push_back(touchStep(frame, ScriptStep::Phase::Began, 360, 640));
            input.push_back(touchStep(frame, ScriptStep::Phase::Ended, 360, 640));
        }
        // Random input goes on now and then, which is also how the back key can come to hide the
        // popup.
        if (_style == Style::Random && chance(0.02)) playRandom(frame, input);
        return true;
    }
    // Holds the first frame of the present pause, or -1 outside one. A pause first seen at frame
    // 500 gets help from frame 621 on.
    _pausedSince = paused ? (_pausedSince < 0 ? frame : _pausedSince) : -1;
    // The bot sends nothing while paused, so this is its way out of a pause.
    if (_pausedSince >= 0 && frame - _pausedSince > 120) unstick(frame, input);
    if (_style == Style::Random) {
        playRandom(frame, input);
    } else {
        playBot(frame, input);
    }
    return true;
}

void SoakPlayer::unstick(int64_t frame, std::vector<ScriptStep>& input) {
    // A popup closes with the back key; the game's own pause goes off with P.
    if (chance(0.05)) {
        ScriptStep back;
        back.frame = frame;
        back.kind = ScriptStep::Kind::Back;
        input.push_back(back);
    } else if (chance(0.05)) {
        pressKey(frame, GameKey::P, input);
    }
}

void SoakPlayer::playRandom(int64_t frame, std::vector<ScriptStep>& input) {
    // Frequent hard drops end the games within a few hundred frames.
    if (chance(0.08)) pressKey(frame, GameKey::Space, input);
    // Three calls in four stop here on average; the rest may add a second action to the hard drop
    // above.
    if (!chance(0.25)) return;
    static constexpr GameKey kKeys[] = {GameKey::Left, GameKey::Right, GameKey::Up,
                                        GameKey::Down, GameKey::Space, GameKey::C};
    // Out of 100 rolls about 45 are keys, 35 touches, 2 the back key, 2 the P key and 16 buttons.
    const int what = pick(100);
    if (what < 45) {
        const GameKey key = kKeys[pick(6)];
        if (key == GameKey::Down) {
            // Down alone is pressed or released by separate rolls, so it can stay held over many
            // frames.
            input.push_back(keyStep(frame, key, chance(0.5)));
        } else {
            pressKey(frame, key, input);
        }
    } else if (what < 80) {
        // A tap, a drag or a swipe anywhere on the screen, within one frame or spread over the
        // next ones by later choices.
        const float x = float(pick(760) - 20), y = float(pick(1320) - 20);
        // The phase does not depend on earlier touches, so a move or an end may come without a
        // beginning.
        const int phase = pick(3);
        if (phase == 0) {
            input.push_back(touchStep(frame, ScriptStep::Phase::Began, x, y));
        } else if (phase == 1) {
            input.push_back(touchStep(frame, ScriptStep::Phase::Moved, x, y));
        } else {
            input.push_back(touchStep(frame, ScriptStep::Phase::Ended, x, y));
        }
    } else if (what < 82) {
        ScriptStep back;
        back.frame = frame;
        back.kind = ScriptStep::Kind::Back;
        input.push_back(back);
    } else if (what < 84) {
        pressKey(frame, GameKey::P, input);
    } else {
        // Whatever the top screen offers: pause, hold, settings, the popups' switches and buttons.
        tapButton(frame, 1 + pick(3), input);
    }
}

void SoakPlayer::playBot(int64_t frame, std::vector<ScriptStep>& input) {
    const World& world = *g_logic;
    if (world.getGameState() != World::STATE_PLAYING || !world.canTouch() || frame < _nextBotMoveAt) return;
    // At most one key every second frame.
    _nextBotMoveAt = frame + 2;
    const Brick& brick = world.getLogic().getBrick();
    if (brick.serial != _planSerial) {
        _planSerial = brick.serial;
        // No move has been tried for this piece yet, so its first turn must not look blocked.
        _triedId = -1;
        if (_piecesThisGame > BOT_PIECES_PER_GAME) {
            // Past the piece limit the target is the place the piece already has, so it is dropped
            // at once and the stack builds up towards a game over.
            _targetRotation = brick.rotation;
            _targetColumn = pivotColumn(brick);
        } else {
            const PlacingBot::Placement target = PlacingBot::choosePlacement(world);
            _targetRotation = target.rotation;
            _targetColumn = target.col;
        }
    }
    // The last move changed nothing: the board blocks the way, so the piece goes down here.
    const bool blocked = brick.id == _triedId && brick.rotation == _triedRotation;
    // Remembered before the key is sent, for the comparison on the next turn. If the piece has
    // fallen a row meanwhile its id differs, so the bot tries sideways again instead of dropping.
    _triedId = brick.id;
    _triedRotation = brick.rotation;
    if (blocked) {
        pressKey(frame, GameKey::Space, input);
    } else if (brick.rotation != _targetRotation) {
        // Rotation comes before the column. A piece one turn and three columns short gets Up,
        // three times Right and then Space: five moves over nine frames if nothing blocks it.
        pressKey(frame, GameKey::Up, input);
    } else if (pivotColumn(brick) < _targetColumn) {
        pressKey(frame, GameKey::Right, input);
    } else if (pivotColumn(brick) > _targetColumn) {
        pressKey(frame, GameKey::Left, input);
    } else {
        pressKey(frame, GameKey::Space, input);
    }
}
