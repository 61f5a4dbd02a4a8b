#pragma once

#include "Stage/core/Application.h"

namespace stage {
class KeyValueStore;
}

/// The game as the engine runs it: both backends launch it, and the engine passes it the app's
/// trips to the background and back. It holds no game state. Main thread only.
class AppLauncher : public stage::Application {
public:
    /// The settings record is read from `settingsStore` (tests give one on a folder of their own),
    /// or from the engine's store when null; a given store must outlive the run.
    explicit AppLauncher(stage::KeyValueStore* settingsStore = nullptr) : _settingsStore(settingsStore) {}

    /// Asks for 8 bits per colour channel and alpha, a 24-bit depth and 8-bit stencil buffer, and
    /// no multisampling.
    void onBeforeViewCreated() override;
    /// Starts the ads kit, sets 1/60 s frames without the statistics overlay, applies the
    /// resolution policy, appends the search paths "/", "res" and "armature", makes the client
    /// (`g_game`, kept from an earlier launch if there is one) and runs its launch. True.
    bool onLaunch() override;
    /// The client's hook, then the frame loop stops, then all audio pauses. The game itself is not
    /// paused: its timer counts the time away.
    void onBackground() override;
    /// The frame loop restarts, the client's hook, then the audio paused for the background
    /// resumes.
    void onForeground() override;

    /// Lays the 720 x 1280 design out on the engine's window: fixed height when the window is
    /// relatively wider than the design, else fixed width; the content scale factor is the smaller
    /// of height / 1280 and width / 720.
    static void setupResolutionPolicy();

private:
    stage::KeyValueStore* _settingsStore;
};
