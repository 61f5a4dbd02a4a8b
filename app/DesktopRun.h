#pragma once

#include <memory>

#include "Shell/AppLauncher.h"
#include "app/DesktopKeys.h"
#include "app/ProgramOptions.h"

namespace stage {
class DesktopApp;
}

/// The desktop game: its portrait window, the mouse as the finger, the keys of `DesktopKeys`,
/// sound, and the saved data in the user's preference folder (or `--data-dir`).
class DesktopRun {
public:
    /// Runs until the window is closed; the process's exit status: 0, or 1 when the game cannot
    /// run (no display, no game files), after one line saying why.
    static int run(const ProgramOptions& options);

    /// Opens the window and launches the game; null, after one line saying why, when it cannot.
    static std::unique_ptr<DesktopRun> start(const ProgramOptions& options);
    /// Lets the game's services go, then closes the window.
    ~DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    /// One pass of the desktop loop; false once the window has been closed.
    bool runOnce();
    stage::DesktopApp& desktop() { return *_desktop; }

private:
    DesktopRun() = default;

    AppLauncher _launcher;
    std::unique_ptr<stage::DesktopApp> _desktop;
    std::unique_ptr<DesktopKeys> _keys;
};
