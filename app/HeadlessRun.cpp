#include "app/HeadlessRun.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "Engine/Layer/LayerMgr.h"
#include "Engine/Screen/BaseLayer.h"
#include "Model/GameIds.h"
#include "Model/World.h"
#include "Shell/AppLauncher.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/core/Engine.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/TextureCache.h"
#include "app/GameRecorder.h"
#include "app/KeyBindings.h"
#include "app/RunSetup.h"
#include "app/ScriptPlayer.h"
#include "app/ScriptReader.h"
#include "app/TraceWriter.h"

namespace fs = std::filesystem;

namespace {

/// A fresh folder for the run's saved data, removed with everything in it afterwards; none, with
/// the reason in `problem`, when the temporary folder is missing or full.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::error_code error;
        const fs::path temporary = fs::temp_directory_path(error);
        if (error) {
            _problem = error.message();
            return;
        }
        std::string pattern = (temporary / "vantor-run-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            _path = pattern;
        } else {
            _problem = std::strerror(errno);
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!_path.empty()) fs::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }
    const std::string& problem() const { return _problem; }

private:
    std::string _path;
    std::string _problem;
};

/// Hears the model for the run: when the game screen has entered (its first new game), whether
/// the game is over, and passes everything on to the trace when there is one.
class RunObserver : public ModelObserver {
public:
    // Neither pointer is owned and either may be null. Both have to outlive the observer.
    RunObserver(TraceWriter* trace, HeadlessRun::Driver* driver) : _trace(trace), _driver(driver) {}

    void onCommand(int command, const Payload& payload) override {
        if (command == GameCommand::INIT) {
            // Stays true once set, while gameOver is cleared by each INIT and so describes the
            // latest game only.
            entered = true;
            gameOver = false;
        }
        if (_trace) _trace->onCommand(command, payload);
        if (_driver) _driver->onCommand(command);
    }
    void onUIEvent(int event, const Payload& payload) override {
        if (event == UIEvent::GAME_OVER) gameOver = true;
        if (_trace) _trace->onUIEvent(event, payload);
        if (_driver) _driver->onUIEvent(event);
    }

    bool entered = false;
    bool gameOver = false;

private:
    TraceWriter* _trace;
    HeadlessRun::Driver* _driver;
};

}  // namespace

BaseLayer* HeadlessRun::topScreen() {
    return ScriptPlayer::topScreen();
}

namespace {

class Runner {
public:
    Runner(const ProgramOptions& options, std::vector<ScriptStep> steps, TraceWriter* trace,
           HeadlessRun::Driver* driver)
        : _options(options),
          _steps(std::move(steps)),
          _trace(trace),
          _observer(trace, driver),
          _recorder(&_observer, recorderSettings(options)),
          _driver(driver) {
        _keys.setRepeat(options.dasMs.value_or(KeyBindings::DEFAULT_DAS_MS),
                        options.arrMs.value_or(KeyBindings::DEFAULT_ARR_MS));
    }

    int run() {
        stage::HeadlessBackend backend;
        _backend = &backend;
        ScriptPlayer player(_keys, backend.clock());
        _player = &player;
        AppLauncher launcher;
        ModelObserver::install(&_recorder);
        // A run that draws nothing needs the pictures' sizes, not their pixels.
        stage::TextureCache::instance().setKeepsPixels(!_options.noRender);
        const int status = play(launcher);
        _recorder.finish();
        stage::TextureCache::instance().setKeepsPixels(true);
        ModelObserver::install(nullptr);
        RunSetup::releaseGame();
        return status;
    }

private:
    static GameRecorder::Settings recorderSettings(const ProgramOptions& options) {
        GameRecorder::Settings settings;
        settings.seed = RunSetup::seed();
        settings.dasMs = options.dasMs.value_or(KeyBindings::DEFAULT_DAS_MS);
        settings.arrMs = options.arrMs.value_or(KeyBindings::DEFAULT_ARR_MS);
        return settings;
    }

    int play(AppLauncher& launcher) {
        if (!_backend->launch(launcher)) {
            std::cerr << "vantor: the game did not start\n";
            return 1;
        }
        // The logo and loading screens; the loading screen waits for picture decoding on worker
        // threads, which take real time, so each launch frame leaves them a moment.
        setFrame(0);
        for (int i = 0; !_observer.entered; ++i) {
            if (i == HeadlessRun::MAX_LAUNCH_FRAMES) {
                std::cerr << "vantor: the game screen did not appear within "
                          << HeadlessRun::MAX_LAUNCH_FRAMES / 60 << " s of game time\n";
                return 1;
            }
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Frame 0 has run.
        const int64_t lastFrame = (_options.frames ? *_options.frames : HeadlessRun::MAX_GAME_FRAMES) - 1;
        size_t next = 0;
        for (int64_t frame = 0;; ++frame) {
            if (frame > 0) {
                setFrame(frame);
                step();
            }
            if (!takeScreenshots(frame)) return 1;
            for (; next < _steps.size() && _steps[next].frame == frame; ++next) {
                if (!_player->deliver(_steps[next])) return 1;
            }
            const bool scriptDone = next == _steps.size();
            if (_driver) {
                std::vector<ScriptStep> input;
                const bool more = _driver->afterFrame(frame, input);
                for (const ScriptStep& extra : input) {
                    if (!_player->deliver(extra)) return 1;
                }
                if (!more || frame == lastFrame) break;
                continue;
            }
            if (frame == lastFrame || (!_options.frames && scriptDone && _observer.gameOver)) break;
        }
        if (!takeScreenshots(std::nullopt)) return 1;
        if (_trace) {
            _trace->writeFinal(*g_logic);
            if (!_trace->good()) {
                std::cerr << "vantor: the trace could not be written completely\n";
                return 1;
            }
        }
        return 0;
    }

    void setFrame(int64_t frame) {
        if (_trace) _trace->setFrame(frame);
    }

    /// One engine frame. Unless the run renders nothing, the frame is drawn into its draw list as
    /// the player's would be; only the frames whose pictures are asked for are rasterised, since
    /// the software GL of a headless machine would take far longer than the game itself.
    void step() {
        _backend->stepFrames(1);
        if (_options.noRender) return;
        // The list is reused from frame to frame, so it is emptied before the scene is drawn into
        // it.
        _drawList.clear();
        stage::Engine::instance().drawScene(_drawList);
    }

    /// The pictures asked for `frame` (none: the end).
    bool takeScreenshots(std::optional<int64_t> frame) {
        for (const ProgramOptions::Screenshot& shot : _options.screenshots) {
            // Two empty optionals compare equal, so the call with no frame picks exactly the shots
            // meant for the end.
            if (shot.frame != frame) continue;
            if (!_backend->saveScreenshot(shot.path)) {
                std::cerr << "vantor: cannot write the screenshot " << shot.path << "\n";
                return false;
            }
        }
        return true;
    }

    const ProgramOptions& _options;
    std::vector<ScriptStep> _steps;
    TraceWriter* _trace;
    RunObserver _observer;
    // Before the keys: its frame count moves first in each frame.
    GameRecorder _recorder;
    HeadlessRun::Driver* _driver;
    KeyBindings _keys;
    stage::HeadlessBackend* _backend = nullptr;
    ScriptPlayer* _player = nullptr;
    stage::DrawList _drawList;
};

}  // namespace

int HeadlessRun::run(const ProgramOptions& given, Driver* driver) {
    ProgramOptions options = given;
    std::vector<ScriptStep> steps;
    if (!RunSetup::takeReplay(options, steps)) return 2;
    if (options.replay.empty() && !options.script.empty()) {
        ScriptError error;
        std::optional<std::vector<ScriptStep>> read = ScriptReader::readFile(options.script, error);
        if (!read) {
            std::cerr << "vantor: " << options.script << ":" << error.line << ": " << error.message << "\n";
            return 2;
        }
        steps = std::move(*read);
    }
    // Refused before the first frame rather than dropped after the last one: a step the run will
    // not reach is a mistake in the script or in --frames.
    const int64_t lastFrame = (options.frames ? *options.frames : MAX_GAME_FRAMES) - 1;
    for (const ScriptStep& step : steps) {
        if (step.frame <= lastFrame) continue;
        std::cerr << "vantor: " << options.script << ":" << step.line << ": frame " << step.frame
                  << " is past the run's last frame, " << lastFrame << " ("
                  << (options.frames ? "--frames " + std::to_string(*options.frames)
                                     : std::to_string(MAX_GAME_FRAMES / 3600) + " minutes of game time")
                  << ")\n";
        return 2;
    }

    std::ofstream traceFile;
    // Whatever the game or a library prints on standard output goes to standard error in this mode,
    // and the trace, when asked for there, gets the real standard output to itself.
    std::fflush(stdout);
    const int realStdout = ::dup(STDOUT_FILENO);
    if (realStdout < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "vantor: cannot set standard output aside: " << std::strerror(errno) << "\n";
        return 1;
    }
    __gnu_cxx::stdio_filebuf<char> stdoutBuffer(realStdout, std::ios::out);
    std::ostream stdoutStream(&stdoutBuffer);
    std::ostream* traceStream = nullptr;
    if (options.trace == "-") {
        traceStream = &stdoutStream;
    } else if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "vantor: cannot write the trace to " << options.trace << ": " << std::strerror(errno)
                      << "\n";
            return 1;
        }
        traceStream = &traceFile;
    }

    if (!RunSetup::apply(options)) return 1;
    std::optional<TemporaryFolder> scratch;
    if (options.dataDir.empty()) {
        scratch.emplace();
        // The run's data would be thrown away at its end anyway: without a temporary folder it
        // stays in memory instead, and the run goes on.
        if (scratch->path().empty()) {
            std::cerr << "vantor: no temporary folder for the run's data (" << scratch->problem()
                      << "); it stays in memory (--data-dir keeps it in a folder)\n";
        }
    }
    RunSetup::useDataFolder(scratch ? scratch->path() : options.dataDir);

    std::unique_ptr<TraceWriter> trace;
    if (traceStream) trace = std::make_unique<TraceWriter>(*traceStream);
    return Runner(options, std::move(steps), trace.get(), driver).run();
}
