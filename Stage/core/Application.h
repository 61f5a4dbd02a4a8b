#pragma once

namespace stage {

/// The game as the engine runs it. A backend runs one application: it calls
/// `onBeforeViewCreated` before it makes the view's drawing surface, makes the application the
/// engine's running one, then calls `onLaunch`. From then on the engine passes the app's trips to
/// the background and back to `onBackground` and `onForeground` (see `Engine::enterBackground`).
///
/// The caller owns the application and keeps it alive while the backend runs it. Main thread only.
class Application {
public:
    Application() = default;
    /// Ends the audio engine (every sound stops, the cache empties) and, if the engine still runs
    /// this application, lets it go.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Before the view exists: the place to choose its surface with
    /// `Engine::instance().view().setContextAttributes(...)`. The default keeps the defaults.
    virtual void onBeforeViewCreated() {}
    /// Builds the game and puts its first scene on stage. False when it cannot start; the backend
    /// then gives up.
    virtual bool onLaunch() = 0;
    /// The app left the screen. The default stops the frame loop, then pauses all audio.
    virtual void onBackground();
    /// The app is back. The default restarts the frame loop, then resumes the audio that
    /// `pauseAll` paused (a sound the game paused itself stays paused).
    virtual void onForeground();
};

}  // namespace stage
