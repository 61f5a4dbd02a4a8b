#pragma once

#include <cstdint>
#include <vector>

#include "app/ProgramOptions.h"
#include "app/ScriptReader.h"

class BaseLayer;

/// The automation mode: the whole game on the headless backend in virtual time (exactly 1/60 s a
/// frame, as fast as the machine goes), fed by a script and reporting what the model did.
///
/// Frames are counted from the one in which the game screen enters the scene (0). A script line
/// of frame F reaches the game after frame F has run, before frame F + 1, as the phone's touches
/// arrive between frames; the commands it causes at once are traced with frame F. The run ends
/// after `--frames` frames, or once the script is used up and the game is over, or after 20
/// minutes of game time; then the trace gets its final line. A script step of a frame the run
/// cannot reach (past `--frames`, or past 20 minutes) is refused before the first frame.
class HeadlessRun {
public:
    /// Frames of the longest run without `--frames`: 20 minutes at 60 frames a second.
    static constexpr int64_t MAX_GAME_FRAMES = 20 * 60 * 60;
    /// Frames the launch (logo and loading screens) may take before the game screen enters.
    static constexpr int MAX_LAUNCH_FRAMES = 60 * 60;

    /// Plays the run from inside the process (the soak tool): after each frame and its script
    /// lines it hands the game more input, and it says when the run ends.
    class Driver {
    public:
        virtual ~Driver() = default;
        /// Frame `frame` has run; `input` (empty on entry) is delivered at once, as script lines of
        /// that frame are. False ends the run after this frame.
        virtual bool afterFrame(int64_t frame, std::vector<ScriptStep>& input) = 0;
        /// Each command the model receives and each UI event it posts, as the trace sees them.
        virtual void onCommand(int command) {}
        virtual void onUIEvent(int event) {}
    };

    /// Runs the game as `options` say; the process's exit status: 0, 1 when the game could not
    /// run (one line on standard error says why), 2 for a script that cannot be read or names a
    /// frame the run will not reach. With a
    /// `driver` the run ends when the driver or `--frames` says, not at the end of a game.
    static int run(const ProgramOptions& options, Driver* driver = nullptr);

    /// `ScriptPlayer::topScreen`.
    static BaseLayer* topScreen();
};
