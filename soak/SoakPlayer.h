#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "soak/BoardInvariants.h"

/// Plays seeded games back to back in one headless run of the real program and checks the
/// board's rules after every frame. Random players touch, press keys and tap the buttons of
/// whatever screen is on top (the popups included) at random, dropping often so that games end;
/// bot players place every piece where `PlacingBot` likes it, with the arrow keys and space, and
/// after `BOT_PIECES_PER_GAME` pieces drop where the piece enters, so their games end too. After
/// each game over the player starts the next one with the game-over popup's new-game button.
class SoakPlayer : public HeadlessRun::Driver {
public:
    enum class Style { Random, Bot };
    /// Pieces a bot places with care in one game before it lets the game end.
    static constexpr int BOT_PIECES_PER_GAME = 600;
    /// Game time from a game over to the next game's start that counts as stuck.
    static constexpr int MAX_FRAMES_TO_NEW_GAME = 15 * 60;
    /// Game time of play without a new piece that counts as stuck.
    static constexpr int MAX_FRAMES_WITHOUT_PIECE = 30 * 60;
    /// Game time between a removed row and its acknowledgement that counts as stuck.
    static constexpr int MAX_ROW_CLEAR_FRAMES = 5 * 60;

    struct Figures {
        int games = 0;
        int64_t frames = 0;
        int64_t pieces = 0;
        int64_t rowsCleared = 0;
        int highestLevel = 1;
    };

    /// Plays `games` games (> 0) in `style`, every random choice drawn from `seed`.
    SoakPlayer(Style style, int games, uint32_t seed);

    bool afterFrame(int64_t frame, std::vector<ScriptStep>& input) override;
    void onCommand(int command) override;
    void onUIEvent(int event) override;

    const Figures& figures() const { return _figures; }
    /// Every broken rule, one line each, with the game it happened in.
    std::vector<std::string> failures() const;

private:
    void fail(int64_t frame, const std::string& what);
    void playRandom(int64_t frame, std::vector<ScriptStep>& input);
    void playBot(int64_t frame, std::vector<ScriptStep>& input);
    void unstick(int64_t frame, std::vector<ScriptStep>& input);
    bool chance(double probability) {
        return std::uniform_real_distribution<double>(0, 1)(_random) < probability;
    }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(_random); }

    Style _style;
    int _gamesWanted;
    std::mt19937 _random;
    BoardInvariants _invariants;
    Figures _figures;
    std::vector<std::string> _failures;

    bool _gameOver = false;
    bool _started = false;
    int64_t _gameOverAt = -1;
    int64_t _rowRemovedAt = -1;
    int64_t _lastPieceAt = 0;
    int64_t _pausedSince = -1;
    int _piecesThisGame = 0;
    // The bot's current plan.
    int _planSerial = -1;
    int _targetRotation = 0;
    int _targetColumn = 5;
    int64_t _nextBotMoveAt = 0;
    int _triedId = -1;
    int _triedRotation = -1;
};
