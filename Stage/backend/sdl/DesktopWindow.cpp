#include "Stage/backend/sdl/DesktopWindow.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "Stage/base/Log.h"
// Last: the X11 headers it brings define macros (None, Status) that clash with ordinary names.
#include <SDL_syswm.h>

namespace stage {
namespace {

constexpr int kDefaultWidth = 450;
constexpr int kDefaultHeight = 800;
constexpr int kSmallestHeight = 320;
// Room for the title bar and frame, which the usable area must hold besides the window.
constexpr int kTitleBarAllowance = 48;

/// The function of the system's GL library that tells which context is really current on this
/// thread, of the library SDL made `made` (current now) with: GLX's or EGL's, whichever answers
/// `made`. Null when neither does (a browser, another system), and `makeCurrent` cannot ask.
DesktopWindow::CurrentContext findCurrentContext(void* made) {
#ifdef __EMSCRIPTEN__
    (void)made;
    return nullptr;
#else
    const std::pair<const char*, const char*> candidates[] = {{"libGL.so.1", "glXGetCurrentContext"},
                                                              {"libGLX.so.0", "glXGetCurrentContext"},
                                                              {"libEGL.so.1", "eglGetCurrentContext"}};
    for (const auto& [library, function] : candidates) {
        // Only a library SDL has loaded already: loading one would not make it SDL's.
        void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) continue;
        const auto current = reinterpret_cast<DesktopWindow::CurrentContext>(dlsym(handle, function));
        dlclose(handle);
        if (current && current() == made) return current;
    }
    return nullptr;
#endif
}

const char* kindName(GlContextKind kind) {
    return kind == GlContextKind::Es2 ? "OpenGL ES 2.0" : "OpenGL 2.1";
}

void requestContext(GlContextKind kind, const ContextAttributes& attributes) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attributes.multisamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.multisamples);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (kind == GlContextKind::Es2) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
}

/// True when SDL found no display and fell back to a video driver that shows nothing, without
/// being asked for it by name (SDL_VIDEODRIVER).
bool fellBackToNoScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked == nullptr || std::strcmp(asked, driver) != 0;
}

/// The video layer, its display connection and the GL driver stay loaded for the rest of the run
/// once a window has opened, as the headless context does: a window opened later need not load
/// them again, and what the driver keeps for itself is not reported as our leak once its code has
/// been unloaded and can no longer be named.
void keepVideoLoaded() {
    static bool kept = false;
    if (kept) return;
    kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
}

Size sizeFor(const WindowSettings& settings) {
    if (settings.width > 0 && settings.height > 0) {
        return {static_cast<float>(settings.width), static_cast<float>(settings.height)};
    }
    // The window opens centred on the first display.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {kDefaultWidth, kDefaultHeight};
    return DesktopWindow::defaultPortraitSize(usable.h);
}

}  // namespace

Size DesktopWindow::defaultPortraitSize(int usableHeight) {
    const int room = usableHeight - kTitleBarAllowance;
    if (room >= kDefaultHeight) return {kDefaultWidth, kDefaultHeight};
    // Whole sixteenths, so that the width comes out whole at 9:16.
    const int height = std::max(room, kSmallestHeight) / 16 * 16;
    return {static_cast<float>(height / 16 * 9), static_cast<float>(height)};
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowSettings& settings) {
    assert(!settings.contextKinds.empty() && "WindowSettings::contextKinds names no context kind to try");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        STAGE_LOG(LogLevel::Error, "desktop: cannot open a window: no display (%s)", SDL_GetError());
        return nullptr;
    }
    // A window nobody can see would leave the player a program that seems to hang.
    if (fellBackToNoScreen()) {
        STAGE_LOG(LogLevel::Error, "desktop: cannot open a window: no display (SDL has only its %s driver)",
                  SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "no");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    const Size size = sizeFor(settings);
    for (const GlContextKind kind : settings.contextKinds) {
        requestContext(kind, settings.context);
        SDL_Window* window =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(size.width), static_cast<int>(size.height),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr) {
            STAGE_LOG(LogLevel::Warning, "desktop: no %s context: %s", kindName(kind), SDL_GetError());
            if (window) SDL_DestroyWindow(window);
            continue;
        }
        if (kind != settings.contextKinds.front()) {
            STAGE_LOG(LogLevel::Warning, "desktop: drawing with %s, the closest context the driver offers",
                      kindName(kind));
        }
        keepVideoLoaded();
        STAGE_LOG(LogLevel::Info, "desktop: %s on %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return std::unique_ptr<DesktopWindow>(new DesktopWindow(window, context, kind));
    }
    STAGE_LOG(LogLevel::Error, "desktop: cannot open a window: the driver offers no usable GL context");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
}

DesktopWindow::DesktopWindow(SDL_Window* window, void* context, GlContextKind kind)
    : _window(window), _context(context), _contextKind(kind), _currentContext(findCurrentContext(context)) {
    _vsync = SDL_GL_SetSwapInterval(1) == 0;
    if (!_vsync) {
        STAGE_LOG(LogLevel::Info, "desktop: no vsync (%s); frames are paced to the animation interval",
                  SDL_GetError());
    }
}

DesktopWindow::~DesktopWindow() {
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size DesktopWindow::windowSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Size DesktopWindow::drawableSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

float DesktopWindow::displayDensity() const {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
    return diagonal > 0.0f ? diagonal : 0.0f;
}

void DesktopWindow::makeCurrent() {
    // SDL skips a switch to the context it believes current, though code behind its back may have
    // changed it: then it lets go first, unless the GL library itself says the context is still
    // this window's. Each switch costs a round trip to the X server.
    if (SDL_GL_GetCurrentContext() == _context && SDL_GL_GetCurrentWindow() == _window) {
        if (_currentContext && _currentContext() == _context) return;
        SDL_GL_MakeCurrent(_window, nullptr);
    }
    SDL_GL_MakeCurrent(_window, _context);
}

void DesktopWindow::swap() {
    SDL_GL_SwapWindow(_window);
}

void DesktopWindow::finish() const {
    glFinish();
}

uint32_t DesktopWindow::windowId() const {
    return SDL_GetWindowID(_window);
}

uint64_t DesktopWindow::nativeHandle() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<uint64_t>(info.info.x11.window);
#endif
    return 0;
}

}  // namespace stage
