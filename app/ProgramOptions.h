#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

/// What the `vantor` program was asked to do, from its command line.
struct ProgramOptions {
    /// A picture of the frame `frame` (none: the last frame of the run) written to `path`.
    struct Screenshot {
        std::optional<int64_t> frame;
        std::string path;
    };

    /// Run on the headless backend in virtual time instead of opening a window.
    bool headless = false;
    /// JSON Lines of input for the headless run; empty for none.
    std::string script;
    /// Where the run writes its trace; "-" for standard output, empty for none. A window's trace
    /// gets its final line when the window closes (or the program is sent SIGTERM).
    std::string trace;
    /// A recorded game to play again: headless in virtual time, or in a window at `speed` times
    /// its real speed; empty for none.
    std::string replay;
    double speed = 1.0;
    /// The held Left's and Right's delay and rate in milliseconds; none: the saved ones.
    std::optional<int> dasMs;
    std::optional<int> arrMs;
    /// Frames to run, counted from the game screen's first; none: until the script has ended and
    /// the game is over, or 20 minutes of game time.
    std::optional<int64_t> frames;
    /// Seeds every random source; none: the system's randomness.
    std::optional<uint32_t> seed;
    /// Kinds dealt first ("IJLOSTZ" letters), before the bag.
    std::string pieces;
    std::vector<Screenshot> screenshots;
    /// The folder of the settings and the store, absolute; empty: the user's (desktop) or a fresh
    /// temporary folder (headless).
    std::string dataDir;
    /// The folder of the game's run-time files, absolute and canonical; empty: found beside the
    /// program or in the install prefix.
    std::string resources;
    /// Headless without any GL context: no pictures can be taken.
    bool noRender = false;
    /// The window logs every level from info up; by default only warnings and errors (unless
    /// VANTOR_LOG says otherwise).
    bool verbose = false;

    /// Reads the command line. Returns the exit status to stop with at once: 0 after `--help` or
    /// `--version` (written to `out`), 2 after a bad option or value (one message and a hint,
    /// written to `err`); nothing when the program should run with `options`.
    static std::optional<int> parse(int argc, const char* const* argv, ProgramOptions& options,
                                    std::ostream& out, std::ostream& err);
};
