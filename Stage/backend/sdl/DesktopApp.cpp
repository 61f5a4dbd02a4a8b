#include "Stage/backend/sdl/DesktopApp.h"

#include <SDL.h>

#include <cassert>
#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Stage/backend/common/SdlFontRasterizer.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/sdl/SdlKeyboardDriver.h"
#include "Stage/backend/sdl/audio/SdlMixerAudioDriver.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Application.h"
#include "Stage/core/Engine.h"
#include "Stage/core/Platform.h"
#include "Stage/core/SteadyClock.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/host/AdsLogger.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/Texture2D.h"
#include "Stage/render/TextureCache.h"

namespace stage {
namespace {

// While the loop is stopped, how long to sleep at most before looking at the events again.
[[maybe_unused]] constexpr int kStoppedWaitMilliseconds = 100;

bool s_appOpen = false;

std::chrono::nanoseconds seconds(float value) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(value));
}

/// The window's shape held upright: the game's screens are portrait.
Size upright(const Size& size) {
    return size.width > size.height ? Size(size.height, size.width) : size;
}

/// Saved data goes where the desktop keeps each program's own files (SDL's preference folder),
/// unless a folder was chosen already.
void useThePreferenceFolder() {
    FileUtils& files = FileUtils::instance();
    if (files.hasWritablePath()) return;
    char* folder = SDL_GetPrefPath("vantor", "vantor");
    if (folder == nullptr) {
        // The engine's own choice, which never falls back on a shared folder: with no home at all
        // it keeps the data in memory and says so.
        if (const std::string& fallback = files.writablePath(); !fallback.empty()) {
            STAGE_LOG(LogLevel::Warning, "desktop: no preference folder (%s); saved data goes to %s",
                      SDL_GetError(), fallback.c_str());
        }
        return;
    }
    std::string path = folder;
    SDL_free(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    files.setWritablePath(path);
}

#ifdef __EMSCRIPTEN__
/// The browser's console shows each log line at its level, so that errors stand out there.
void logToTheConsole(LogLevel level, const std::string& line) {
    const int kind = level >= LogLevel::Error     ? EM_LOG_ERROR
                     : level == LogLevel::Warning ? EM_LOG_WARN
                                                  : EM_LOG_CONSOLE;
    emscripten_log(kind, "%s", line.c_str());
}

/// One pass of the loop per frame the browser draws.
void runOneFrame(void* desktop) {
    if (!static_cast<DesktopApp*>(desktop)->runOnce()) emscripten_cancel_main_loop();
}
#endif

/// Hands a URL to the desktop's own opener (a browser, the store's web page), never to a shell.
bool openWithTheSystem(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    STAGE_LOG(LogLevel::Warning, "desktop: the system could not open the URL: %s", SDL_GetError());
    return false;
}

}  // namespace

std::unique_ptr<DesktopApp> DesktopApp::open(const DesktopSettings& settings) {
    assert(!s_appOpen && "DesktopApp::open: another app is open; close it first");
#ifdef __EMSCRIPTEN__
    Log::setSink(logToTheConsole);
#endif
    WindowSettings windowSettings = settings.window;
    windowSettings.context = Engine::instance().view().getContextAttributes();
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(windowSettings);
    if (!window) return nullptr;
    return std::unique_ptr<DesktopApp>(new DesktopApp(std::move(window), settings));
}

DesktopApp::DesktopApp(std::unique_ptr<DesktopWindow> window, const DesktopSettings& settings)
    : _window(std::move(window)),
      _input(Engine::instance().eventDispatcher(), [this] { return letterbox(); }),
      _pacer(seconds(Engine::instance().animationInterval())),
      _watching(settings.watching) {
    s_appOpen = true;
    // Before anything reads the store.
    useThePreferenceFolder();
    Engine& engine = Engine::instance();
    // The game chooses its policy for the window it starts in, held upright; later resizes only
    // letterbox. So a window that starts in landscape shows what turning into landscape shows.
    engine.view().setFrameSize(upright(_window->drawableSize()));
    // SDL starts with text input on; the keyboard opens only when a text field asks for it.
    SDL_StopTextInput();
    // On screen, pictures may be as large as the driver holds; headless keeps the fixed limit.
    Texture2D::adoptGlMaxSide();

    Platform platform;
    // Real time, counted from now: the first frame's dt is not the time since the engine was made.
    if (_watching) {
        platform.clock = std::make_unique<VirtualClock>();
    } else {
        platform.clock = std::make_unique<SteadyClock>();
    }
    platform.pictureDecoder = std::make_shared<SdlPictureCodec>();
    platform.fontRasterizer = std::make_shared<SdlFontRasterizer>();
    platform.keyboardDriver = std::make_shared<SdlKeyboardDriver>();
    platform.audioDriver = SdlMixerAudioDriver::open(settings.audioDriver);
    platform.urlOpener = openWithTheSystem;
    platform.ads = std::make_unique<AdsLogger>();
    if (const float density = _window->displayDensity(); density > 0.0f) {
        platform.screenDensity = density;
    } else {
        STAGE_LOG(LogLevel::Info, "desktop: the display does not say its density; taking %g dpi",
                  platform.screenDensity);
    }
    engine.install(std::move(platform));
}

DesktopApp::~DesktopApp() {
    close();
}

void DesktopApp::close() {
    if (_closed) return;
    _closed = true;
    Engine& engine = Engine::instance();
    engine.closeApplication();
    engine.endScene();
    AutoreleasePool::instance().drain();
    engine.uninstall();
    // Textures and programs must go while their context still exists.
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();
    _frame.releaseGpu();
    _window.reset();
    s_appOpen = false;
}

int DesktopApp::run(Application& app, const DesktopSettings& settings) {
    app.onBeforeViewCreated();
    std::unique_ptr<DesktopApp> desktop = open(settings);
    if (!desktop) return 1;
    if (!Engine::instance().launchApplication(app)) {
        STAGE_LOG(LogLevel::Error, "desktop: the application did not launch; closing");
        return 1;
    }
    desktop->runUntilClosed();
    return 0;
}

void DesktopApp::runUntilClosed() {
#ifdef __EMSCRIPTEN__
    // The browser owns the loop and calls back at each of its frames; nothing here may block it.
    // The call never returns: the page, this app and whatever the caller keeps live on after it.
    emscripten_set_main_loop_arg(runOneFrame, this, 0, true);
#else
    while (runOnce()) {
    }
#endif
}

bool DesktopApp::pumpEvents() {
    // Everything queued, whatever SDL's polling rounds would say: an event pushed just before this
    // call is handled in this call.
    SDL_PumpEvents();
    SDL_Event event;
    while (!_closed && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handleEvent(event);
    }
    return !_closed;
}

bool DesktopApp::runOnce() {
    if (!pumpEvents()) return false;
    Engine& engine = Engine::instance();
    if (!engine.isAnimating()) {
        // In a browser the next pass comes with its next frame; waiting here would freeze the page.
#ifndef __EMSCRIPTEN__
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kStoppedWaitMilliseconds) == 1) handleEvent(event);
#endif
        return !_closed;
    }
    engine.stepFrame();
    drawFrame();
    _window->swap();
    // The browser paces its frames itself.
#ifndef __EMSCRIPTEN__
    if (!_window->hasVsync() && !_watching) {
        _pacer.setInterval(seconds(engine.animationInterval()));
        const auto now = std::chrono::steady_clock::now();
        engine.idleUntil(now + _pacer.waitAfterFrame(now.time_since_epoch()));
    }
#endif
    return true;
}

void DesktopApp::handleEvent(const SDL_Event& event) {
    if (_watching ? DesktopInput::isInput(event) : _input.handle(event)) return;
    if (event.type == SDL_QUIT) {
        close();
    } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == _window->windowId()) {
        handleWindowEvent(event);
    }
}

void DesktopApp::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            close();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Engine::instance().enterForeground();
            break;
        default:
            break;
    }
}

void DesktopApp::enterBackground() {
    // A finger cannot stay down on a window the user has left.
    _input.cancelTouches();
    Engine::instance().enterBackground();
}

bool DesktopApp::isInBackground() const {
    return Engine::instance().isInBackground();
}

Letterbox DesktopApp::letterbox() const {
    return Letterbox(_window->windowSize(), _window->drawableSize(),
                     Engine::instance().view().getVisibleRect());
}

void DesktopApp::drawFrame() {
    const Letterbox box = letterbox();
    FrameTarget target;
    target.width = static_cast<int>(box.drawablePixels().width);
    target.height = static_cast<int>(box.drawablePixels().height);
    // The design area of the whole drawable puts the visible area on the viewport; the bars around
    // it stay black.
    target.area = box.drawableArea();
    target.clip = box.viewport();
    // Lines keep their widths in pixels of the window, whatever its size.
    if (box.pixelsPerPoint() > 0.0f) target.pointsPerPixel = 1.0f / box.pixelsPerPoint();
    _frame.draw(target);
}

Image DesktopApp::screenshot() {
    // The back buffer holds nothing defined after a swap: draw the frame again (the same list gives
    // the same pixels) and read it before it is shown.
    _window->makeCurrent();
    drawFrame();
    return FrameRenderer::readPixels(letterbox().viewport());
}

}  // namespace stage
