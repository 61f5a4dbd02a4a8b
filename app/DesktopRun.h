#pragma once

#include "app/ProgramOptions.h"

/// The desktop game: its portrait window, the mouse as the finger, the keys of `DesktopKeys`,
/// sound, and the saved data in the user's preference folder (or `--data-dir`).
class DesktopRun {
public:
    /// Runs until the window is closed; the process's exit status: 0, or 1 when the game cannot
    /// run (no display, no game files), after one line saying why.
    static int run(const ProgramOptions& options);
};
