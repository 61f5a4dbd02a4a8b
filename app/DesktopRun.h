#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "Shell/AppLauncher.h"
#include "app/DesktopKeys.h"
#include "app/GameRecorder.h"
#include "app/ProgramOptions.h"
#include "app/ScriptReader.h"
#include "app/TraceWriter.h"

union SDL_Event;

namespace stage {
class DesktopApp;
class VirtualClock;
}  // namespace stage

/// The desktop game: its portrait window, the mouse as the finger, the keys and game controllers
/// of `DesktopKeys`, sound, and the saved data in the user's preference folder (or `--data-dir`).
/// Every game is recorded (`GameRecorder`); with `--trace` the model's commands and events are
/// written as the automation mode writes them, the final line when the window closes. With
/// `--replay` it plays a recorded game instead, at `--speed` times its real pace, on the steps the
/// replay gives; the player's input reaches nothing and Space pauses and resumes.
class DesktopRun {
public:
    /// Runs until the window is closed; the process's exit status: 0, or 1 when the game cannot
    /// run (no display, no game files, a trace that cannot be written), 2 for a replay that cannot
    /// be played, after one line saying why.
    static int run(const ProgramOptions& options);

    /// Opens the window and launches the game; null, after one line saying why, when it cannot.
    static std::unique_ptr<DesktopRun> start(const ProgramOptions& options);
    /// Writes the game under way as a replay and the trace's final line, lets the game's services
    /// go, then closes the window.
    ~DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    /// One pass of the desktop loop (and of a replay, its input due); false once the window has
    /// been closed.
    bool runOnce();
    stage::DesktopApp& desktop() { return *_desktop; }
    const KeyBindings& keys() const { return *_bindings; }

private:
    DesktopRun() = default;
    bool openTrace(const std::string& path);
    /// A replay: its steps due by the frame the game is at, then one frame at its real time.
    bool replayOnce();
    /// Space pauses a replay; leaving the window keeps the game so far.
    static int watchEvents(void* self, SDL_Event* event);

    AppLauncher _launcher;
    std::unique_ptr<stage::DesktopApp> _desktop;
    std::ofstream _traceFile;
    std::unique_ptr<TraceWriter> _trace;
    std::unique_ptr<GameRecorder> _recorder;
    std::unique_ptr<KeyBindings> _bindings;
    std::unique_ptr<DesktopKeys> _keys;
    /// The replay being watched, the next of its steps, and when its next frame is due.
    bool _replaying = false;
    stage::VirtualClock* _replayClock = nullptr;
    std::vector<ScriptStep> _steps;
    size_t _next = 0;
    double _speed = 1.0;
    int64_t _lastFrame = INT64_MAX;
    bool _paused = false;
    bool _saidEnded = false;
    std::chrono::steady_clock::time_point _due;
    std::chrono::nanoseconds _step{0};
};
