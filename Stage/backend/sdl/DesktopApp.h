#pragma once

#include <memory>

#include "Stage/backend/sdl/DesktopInput.h"
#include "Stage/backend/sdl/DesktopWindow.h"
#include "Stage/backend/sdl/FramePacer.h"
#include "Stage/backend/sdl/Letterbox.h"
#include "Stage/render/FrameRenderer.h"
#include "Stage/render/Image.h"

union SDL_Event;

namespace stage {

class Application;

/// How the desktop program starts.
struct DesktopSettings {
    WindowSettings window;
    /// SDL's audio driver for the sound ("dummy" plays silently); null lets SDL choose.
    const char* audioDriver = nullptr;
    /// Watching, not playing (a replay): the frames move a virtual clock (one frame interval each,
    /// or the step set on it), the caller paces them, and the player's mouse, touches and keys
    /// reach nothing.
    bool watching = false;
};

/// The desktop program around the engine: a window that shows the running scene, the mouse and
/// touch screen as fingers, keys, SDL's text input for text fields, pictures and TrueType text,
/// sound, the system's URL opener, and the user's preference folder for saved data.
///
/// Each pass of the loop handles the events that came in, runs one engine frame, draws it and shows
/// it, at the vsync or paced to the engine's animation interval. Minimising the window or moving
/// the focus away cancels the touches down and reports `Engine::enterBackground` (the application's
/// hook; by default the frame loop stops and every sound pauses); restoring or focusing it reports
/// `Engine::enterForeground`. Closing the window ends the loop; the application is let go, the
/// scene taken off stage and the audio engine ended.
///
/// One app at a time, on the main thread. Pictures loaded while one app is open belong to its GL
/// context: the texture cache is emptied when it closes.
class DesktopApp {
public:
    /// The whole desktop program: `app.onBeforeViewCreated()`, then the window opens with the
    /// view's context attributes, `app` becomes the engine's running application and launches,
    /// and the loop runs until the window is closed. Returns the process's exit status: 0, or 1
    /// (after a log line) when no window opens or the application cannot launch. `app` is owned by
    /// the caller and outlives the call.
    static int run(Application& app, const DesktopSettings& settings = {});

    /// Opens the window and sound and points the engine's data folder at SDL's preference folder
    /// for "vantor". Null, after a log line, when no window can be opened (no display).
    static std::unique_ptr<DesktopApp> open(const DesktopSettings& settings = {});
    /// Closes as closing the window does, if that has not happened yet.
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// Runs passes of the loop until the window is closed. In a browser the passes are the page's
    /// frame callback and the call never returns (the page lives on after main): the app and what
    /// the caller holds on its stack stay valid.
    void runUntilClosed();
    /// One pass of the loop. False, without a frame, once the window has been closed. While the
    /// loop is stopped it only waits a little for the next event.
    bool runOnce();
    /// Handles the events that came in, without a frame. False once the window has been closed.
    bool pumpEvents();

    /// The running scene drawn now, as the viewport shows it (the bars left out).
    Image screenshot();
    /// Where the visible area lies in the window as it is now.
    Letterbox letterbox() const;

    DesktopWindow& window() { return *_window; }
    /// Whether the game is in the background (the engine's switch, which this app drives).
    bool isInBackground() const;
    bool isClosed() const { return _closed; }

private:
    explicit DesktopApp(std::unique_ptr<DesktopWindow> window, const DesktopSettings& settings);

    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void enterBackground();
    /// Draws the running scene into the back buffer, letterboxed.
    void drawFrame();
    void close();

    std::unique_ptr<DesktopWindow> _window;
    DesktopInput _input;
    FramePacer _pacer;
    FrameRenderer _frame;
    bool _watching = false;
    bool _closed = false;
};

}  // namespace stage
