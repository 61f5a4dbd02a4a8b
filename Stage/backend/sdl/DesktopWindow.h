#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Stage/core/ContextAttributes.h"
#include "Stage/math/Size.h"

struct SDL_Window;

namespace stage {

/// The kinds of GL context a desktop window can draw with.
enum class GlContextKind {
    Es2,          ///< OpenGL ES 2.0, what phones offer and the renderer is written for
    DesktopGl21,  ///< OpenGL 2.1, the fallback where the driver offers no ES context
};

/// How the desktop window is opened.
struct WindowSettings {
    std::string title = "Vantor";
    /// Size in screen points; 0 x 0 picks `defaultPortraitSize` for the main display.
    int width = 0;
    int height = 0;
    /// The surface's bits and samples; `DesktopApp` takes them from the view.
    ContextAttributes context{};
    /// Context kinds to try, in order; the first that opens is kept.
    std::vector<GlContextKind> contextKinds = {GlContextKind::Es2, GlContextKind::DesktopGl21};
};

/// The game's window on the desktop: resizable, aware of high-density screens, with a current GL
/// context of the settings' attributes (by default 8-bit red, green, blue and alpha, a 24-bit
/// depth and 8-bit stencil buffer and no multisampling), and vsync where the driver allows it.
/// One per process; main thread only.
class DesktopWindow {
public:
    /// The usual window size in points: 450 x 800, or smaller, still 9:16, when a display's usable
    /// height (`usableHeight` points, taskbars excluded) cannot hold that and a title bar.
    static Size defaultPortraitSize(int usableHeight);

    /// Opens the window and makes its context current. Null, after one log line saying why, when
    /// there is no display (SDL's invisible drivers count only when SDL_VIDEODRIVER names them) or
    /// no context kind of `settings` opens.
    static std::unique_ptr<DesktopWindow> open(const WindowSettings& settings);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// The window's size in screen points (what mouse positions count in).
    Size windowSize() const;
    /// The GL drawable's size in pixels (larger than the points on a high-density screen).
    Size drawableSize() const;

    /// The density of the display the window is on, in dots per inch; 0 when the system does not
    /// say (as virtual displays often do not).
    float displayDensity() const;

    GlContextKind contextKind() const { return _contextKind; }
    /// False when the driver refused a swap interval of one, so frames must be paced by hand.
    bool hasVsync() const { return _vsync; }

    /// Makes the window's context current on this thread again, after other code (the headless
    /// backend, say) made its own current behind SDL's back.
    void makeCurrent();
    /// Shows the frame drawn into the back buffer.
    void swap();
    /// Waits until the GL has carried out everything asked of it so far (benchmarks time drawing).
    void finish() const;

    /// SDL's id of the window, which its events carry.
    uint32_t windowId() const;
    /// The system's handle of the window (an X11 window id), for tools that drive it from outside;
    /// 0 when the system gives none.
    uint64_t nativeHandle() const;
    SDL_Window* sdlWindow() const { return _window; }

    /// A GL library's answer to which context is current on the calling thread.
    using CurrentContext = void* (*)();

private:
    DesktopWindow(SDL_Window* window, void* context, GlContextKind kind);

    SDL_Window* _window;
    void* _context;
    GlContextKind _contextKind;
    /// Asks the GL library itself, behind SDL's belief; null when it cannot be asked.
    CurrentContext _currentContext;
    bool _vsync = false;
};

}  // namespace stage
