#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "Model/ModelObserver.h"
#include "Stage/input/EventDispatcher.h"
#include "app/KeyBindings.h"
#include "app/Replay.h"

/// Records every game played as a replay (`Replay`) in the data folder's "replays": the last game
/// in "last.jsonl", the best-scoring one in "best.jsonl" (kept when a game scores more than it).
///
/// A game starts with the model's first command (INIT) and its frame 0 is the frame that command
/// came in; each later engine frame counts one, and its time step is written when it differs from
/// the frame before's. Everything handed to the engine's event dispatcher (touches, the back key)
/// and to `KeyBindings` is written with the frame it came after, as the automation mode delivers
/// script lines. The replay is written when the game is over, or when the recorder goes with a
/// game under way, atomically; one that grew past `Replay::MAX_BYTES` is not kept (one line says
/// so). So that each game can be dealt again from its header alone, every game after a run's
/// first reseeds the engine's random device and restarts the piece generator (keeping the kinds
/// still forced).
///
/// It hears the model as its observer and passes everything on to `next` (a trace). One at a time,
/// main thread only; install it with `ModelObserver::install` after creating it.
class GameRecorder : public ModelObserver {
public:
    struct Settings {
        /// The run's seed, as `RunSetup` applied it (the forced kinds are the generator's).
        uint32_t seed = 0;
        /// The held side's delay and rate the keys use.
        int dasMs = KeyBindings::DEFAULT_DAS_MS;
        int arrMs = KeyBindings::DEFAULT_ARR_MS;
        /// False: frames are counted but no replay is written (a replay being watched).
        bool keeps = true;
        /// Told each engine frame, with its number counted from the run's first game (the trace's
        /// frames).
        std::function<void(int64_t)> onFrame;
    };

    GameRecorder(ModelObserver* next, Settings settings);
    ~GameRecorder() override;
    GameRecorder(const GameRecorder&) = delete;
    GameRecorder& operator=(const GameRecorder&) = delete;

    void onCommand(int command, const Payload& payload) override;
    void onUIEvent(int event, const Payload& payload) override;
    /// A game key went down or up (`KeyBindings` tells).
    void recordKey(GameKey key, bool down);
    /// Writes the game under way, if any, as it stands (the run ends); call it while the model and
    /// the data folder still stand.
    void finish();
    /// Writes the game under way as it stands and goes on recording it (the app went to the
    /// background, where a browser tab or a phone may be closed without another word).
    void keepSoFar();

    /// "replays" in the engine's data folder; empty when the run has none (its data stays in memory).
    static std::string folder();
    /// Frames run since the game under way began (its INIT came in frame 0); -1 before any game.
    int64_t frame() const { return _runFrame < 0 ? -1 : _frame; }

private:
    void onFrame();
    void onInput(const stage::EventDispatcher::Input& input);
    void beginGame();
    /// Writes the game's replay and ends its recording; `over` when it ended by the game's end.
    void finishGame(bool over);
    void write(bool over);
    void append(const std::string& line);
    std::string framePrefix() const;

    ModelObserver* _next;
    Settings _settings;
    bool _recording = false;
    bool _tooLong = false;
    bool _saidTooLong = false;
    /// This game was written as the best replay (kept so far), so its later writes are too.
    bool _bestIsThisGame = false;
    int _games = 0;
    int64_t _frame = 0;
    int64_t _runFrame = -1;
    std::chrono::nanoseconds _lastTime{0};
    std::chrono::nanoseconds _step{0};
    ReplayHeader _header;
    std::string _body;
    /// A save has failed this run: its line was written.
    bool _saveFailed = false;
};
