#include "app/DesktopRun.h"

#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "Engine/Platforms/PlatformUtils.h"
#include "Model/World.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/core/MainThread.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/host/DesktopHostMethods.h"
#include "Stage/host/HostBridge.h"
#include "Stage/io/KeyValueStore.h"
#include "app/RunSetup.h"
#include "app/ScriptPlayer.h"

namespace {

/// A player's terminal shows what went wrong, not the game's running commentary: warnings and
/// errors, unless VANTOR_LOG or --verbose asks for more. (A web page's console keeps every level:
/// nobody reads it but the developer and the browser test, which waits on the game's lines.)
void chooseLogLevel(const ProgramOptions& options) {
#ifndef __EMSCRIPTEN__
    const char* asked = std::getenv("VANTOR_LOG");
    if (options.verbose) {
        if (stage::Log::level() > stage::LogLevel::Info) stage::Log::setLevel(stage::LogLevel::Info);
    } else if (!asked || !*asked) {
        stage::Log::setLevel(stage::LogLevel::Warning);
    }
#else
    (void)options;
#endif
}

/// A delay or rate: the one given (and saved for the next runs), else the saved one, else the
/// default. A saved value that is not a number in range counts as none.
int repeatSetting(const std::optional<int>& given, const char* key, int fallback) {
    stage::KeyValueStore& store = stage::KeyValueStore::instance();
    if (given) {
        store.setString(key, std::to_string(*given));
        return *given;
    }
    const std::string saved = store.getString(key);
    int value = 0;
    const auto [end, error] = std::from_chars(saved.data(), saved.data() + saved.size(), value);
    if (saved.empty() || error != std::errc() || end != saved.data() + saved.size() || value < 0 ||
        value > KeyBindings::MAX_REPEAT_MS)
        return fallback;
    return value;
}

}  // namespace

int DesktopRun::run(const ProgramOptions& given) {
    chooseLogLevel(given);
    ProgramOptions options = given;
    std::vector<ScriptStep> steps;
    if (!RunSetup::takeReplay(options, steps)) return 2;
    std::unique_ptr<DesktopRun> game = start(options);
    if (!game) return 1;
    if (!options.replay.empty()) {
        game->_steps = std::move(steps);
        while (game->runOnce()) {
        }
        return 0;
    }
    // In a browser this never returns: the page's frames run the game from then on.
    game->desktop().runUntilClosed();
    return 0;
}

std::unique_ptr<DesktopRun> DesktopRun::start(const ProgramOptions& options) {
    if (!RunSetup::apply(options)) return nullptr;
    // The platform answers a desktop can give (the system language from the user's locale);
    // everything else falls back on the game's defaults.
    stage::registerDesktopHostMethods(stage::HostBridge::instance(), PlatformUtils::kClassName);

#ifndef __EMSCRIPTEN__
    // Asked of the environment first: the video libraries probed without a display print lines
    // of their own before the backend's. (A web page is its own display.)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::cerr
            << "vantor: no display to open a window on (DISPLAY is not set); --headless plays without one\n";
        return nullptr;
    }
#endif
    // Before the window: opening it points the data folder at the user's preference folder only
    // when none was given.
    if (!options.dataDir.empty()) RunSetup::useDataFolder(options.dataDir);
    std::unique_ptr<DesktopRun> game(new DesktopRun());
    if (!options.trace.empty() && !game->openTrace(options.trace)) return nullptr;
    game->_replaying = !options.replay.empty();
    game->_speed = options.speed;
    if (options.frames) game->_lastFrame = *options.frames - 1;
    game->_launcher.onBeforeViewCreated();
    stage::DesktopSettings settings;
    settings.watching = game->_replaying;
    // Without a display the backend says so in one line.
    game->_desktop = stage::DesktopApp::open(settings);
    if (!game->_desktop) return nullptr;

    // A replay plays with its own delay and rate and leaves the saved ones alone.
    const int das = game->_replaying ? *options.dasMs
                                     : repeatSetting(options.dasMs, KeyBindings::DAS_STORE_KEY,
                                                     KeyBindings::DEFAULT_DAS_MS);
    const int arr = game->_replaying ? *options.arrMs
                                     : repeatSetting(options.arrMs, KeyBindings::ARR_STORE_KEY,
                                                     KeyBindings::DEFAULT_ARR_MS);
    GameRecorder::Settings recording;
    recording.seed = RunSetup::seed();
    recording.dasMs = das;
    recording.arrMs = arr;
    recording.keeps = !game->_replaying;
    TraceWriter* trace = game->_trace.get();
    if (trace) recording.onFrame = [trace](int64_t frame) { trace->setFrame(frame); };
    // Before the keys: its frame count moves first in each frame.
    game->_recorder = std::make_unique<GameRecorder>(trace, std::move(recording));
    ModelObserver::install(game->_recorder.get());
    game->_bindings = std::make_unique<KeyBindings>();
    game->_bindings->setRepeat(das, arr);
    SDL_AddEventWatch(&DesktopRun::watchEvents, game.get());
    if (game->_replaying) {
        game->_replayClock = dynamic_cast<stage::VirtualClock*>(&stage::MainThread::clock());
        // Frames come as fast as the replay's steps say, not at the display's refresh.
        SDL_GL_SetSwapInterval(0);
    } else {
        game->_keys = std::make_unique<DesktopKeys>(*game->_bindings);
    }
    if (!stage::Engine::instance().launchApplication(game->_launcher)) {
        std::cerr << "vantor: the game did not start\n";
        return nullptr;
    }
    return game;
}

bool DesktopRun::openTrace(const std::string& path) {
    std::ostream* out = &std::cout;
    if (path != "-") {
        _traceFile.open(path, std::ios::binary | std::ios::trunc);
        if (!_traceFile) {
            std::cerr << "vantor: cannot write the trace to " << path << ": " << std::strerror(errno) << "\n";
            return false;
        }
        out = &_traceFile;
    }
    _trace = std::make_unique<TraceWriter>(*out);
    return true;
}

DesktopRun::~DesktopRun() {
    SDL_DelEventWatch(&DesktopRun::watchEvents, this);
    _keys.reset();
    if (_recorder) {
        _recorder->finish();
        if (_trace && g_logic) _trace->writeFinal(*g_logic);
        ModelObserver::install(nullptr);
        _recorder.reset();
    }
    _bindings.reset();
    if (_desktop) RunSetup::releaseGame();
}

bool DesktopRun::runOnce() {
    if (_replaying) return replayOnce();
    return _desktop->runOnce();
}

bool DesktopRun::replayOnce() {
    using Clock = std::chrono::steady_clock;
    const bool ended = _recorder->frame() >= _lastFrame;
    if (ended && !_saidEnded) {
        std::cerr << "vantor: the replay has ended; close the window to leave\n";
        _saidEnded = true;
    }
    // Paused, or at the end of the replay: the last picture stays until the window closes.
    if (_paused || ended) {
        _due = Clock::now();
        if (!_desktop->pumpEvents()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    }
    // Before the game's first frame nothing is due; after it, the lines of the frames run so far.
    ScriptPlayer player(*_bindings, *_replayClock);
    for (const int64_t frame = _recorder->frame(); _next < _steps.size() && _steps[_next].frame <= frame;
         ++_next) {
        if (_steps[_next].kind == ScriptStep::Kind::TimeStep)
            _step = std::chrono::nanoseconds(_steps[_next].stepNanos);
        player.deliver(_steps[_next]);
    }
    const std::chrono::nanoseconds step =
        _step.count() > 0 ? _step
                          : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::duration<double>(stage::Engine::instance().animationInterval()));
    const bool open = _desktop->runOnce();
    // Each frame shows for its own time step, `--speed` times faster.
    _due += std::chrono::duration_cast<Clock::duration>(step / _speed);
    const Clock::time_point now = Clock::now();
    if (_due < now - std::chrono::milliseconds(100)) _due = now;
    std::this_thread::sleep_until(_due);
    return open;
}

int DesktopRun::watchEvents(void* self, SDL_Event* event) {
    auto* run = static_cast<DesktopRun*>(self);
    if (run->_replaying) {
        if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_SPACE && !event->key.repeat)
            run->_paused = !run->_paused;
        return 1;
    }
    // Leaving the window may be the last the game hears: a browser tab closed, a session ended.
    const bool leaving =
        event->type == SDL_APP_WILLENTERBACKGROUND ||
        (event->type == SDL_WINDOWEVENT &&
         (event->window.event == SDL_WINDOWEVENT_HIDDEN || event->window.event == SDL_WINDOWEVENT_MINIMIZED));
    if (leaving && run->_recorder) run->_recorder->keepSoFar();
    return 1;
}
