#pragma once

#include <cstdint>
#include <string>
#include <vector>

class World;

/// The rules a game must keep at the end of every frame, whatever the player does: walls intact;
/// the board holds exactly the locked cells, the current piece and its ghost; the ghost at or below
/// the piece; the score never falls within a game; the level within 1..15; a game never waits for
/// the row-clear acknowledgement (no piece while playing) longer than `MAX_WAIT_FRAMES`.
class BoardInvariants {
public:
    /// Frames of play without a piece that count as a hang: the countdown and the longest
    /// row-clear effect are well inside it.
    static constexpr int MAX_WAIT_FRAMES = 6 * 60;

    /// Checks `world` after frame `frame`; each broken rule adds one line to `failures()`.
    void check(const World& world, int64_t frame);
    /// A new game has begun: the score may start again from 0.
    void newGame();

    const std::vector<std::string>& failures() const { return _failures; }

private:
    void fail(int64_t frame, const std::string& what);
    void checkCells(const World& world, int64_t frame);

    int64_t _lastScore = 0;
    int _framesWithoutPiece = 0;
    std::vector<std::string> _failures;
};
