#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "app/ScriptReader.h"

/// What a replay's first line holds: enough to play its game again exactly, on any backend.
struct ReplayHeader {
    /// The format this program writes and plays; a replay of any other is refused.
    static constexpr int FORMAT = 1;

    int format = FORMAT;
    /// The program that recorded it ("vantor --version").
    std::string version;
    /// The engine's seed at the game's start, and the kinds dealt before the bag.
    uint32_t seed = 0;
    std::string pieces;
    /// The held side's delay and rate the player used.
    int dasMs = 0;
    int arrMs = 0;
    /// How the game ended: its score, the last frame recorded, and whether it was over then (a
    /// game left by closing the window is not).
    int64_t score = 0;
    int64_t frames = 0;
    bool over = false;

    /// Options that play the game again: its seed, pieces, delay and rate, and its frames.
    void applyTo(ProgramOptions& options) const;
};

/// A recorded game: the header line, then the automation script that plays it, by frame, with the
/// frames' time steps (`dt_ns` lines) where they changed:
///
///     {"replay":1,"version":"0.1.0","seed":7,"pieces":"","das":167,"arr":33,"score":1200,"frames":5400,"over":true}
///     {"frame":0,"dt_ns":16666667}
///     {"frame":210,"touch":"began","x":360,"y":640}
///     ...
struct Replay {
    /// The largest replay kept or read: about an hour of play at one line a frame.
    static constexpr size_t MAX_BYTES = size_t{8} << 20;

    ReplayHeader header;
    std::vector<ScriptStep> steps;

    static std::string headerLine(const ReplayHeader& header);
    /// The header of `line`, or nothing and what is wrong in `message`.
    static std::optional<ReplayHeader> readHeader(const std::string& line, std::string& message);
    /// A whole replay, from its text (at most `MAX_BYTES`), or nothing and one line saying what is
    /// wrong with it.
    static std::optional<Replay> read(const std::string& text, std::string& message);
    /// A whole replay file, or nothing and one line saying what is wrong with it (the file's line
    /// number first when a line is at fault).
    static std::optional<Replay> readFile(const std::string& path, std::string& message);
};
