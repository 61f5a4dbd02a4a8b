#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Stage/audio/AudioDriver.h"

namespace stage {

/// Where a sound id stands. `None` covers every id that is not playing: never handed out, played to
/// its end, stopped, or ended with the engine.
enum class AudioState { None, Playing, Paused };

/// The engine's sounds: play a file by name and control it by the id it returns.
///
/// The engine keeps the state of every sound and checks every argument; the backend's
/// `AudioDriver` decodes and plays. Everything runs on the main thread except `preload` and
/// `getDuration`, which task-pool workers may call too. Finish callbacks always run on the main
/// thread, from the engine's main-thread queue, whichever thread the driver reported on.
///
/// Names are resolved through `FileUtils` (search paths, or an absolute path as it is); decoded
/// files stay in a cache by full path until `end()`, so a preloaded file starts at once.
class AudioEngine {
public:
    /// The id of a sound that could not start.
    static constexpr int kInvalidId = -1;
    /// Runs on the main thread when a sound plays to its end, with its id and the name it was
    /// started with.
    using FinishCallback = std::function<void(int id, const std::string& path)>;

    static AudioEngine& instance();

    /// Whether the platform gave a driver (`Engine::install`).
    bool hasDriver() const;

    /// Starts `path` once (or for ever with `loop`) at `volume`, clamped to [0, 1]. Returns a new
    /// id, never reused in this run, or `kInvalidId` after one log line when the file is missing
    /// or cannot be decoded, or no driver is installed.
    int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    /// These do nothing for an id that is not playing (-1 included), so callers need not check.
    void pause(int id);
    void resume(int id);
    /// Stops without calling the finish callback: the caller chose to end the sound, and a
    /// callback would restart music that was switched off.
    void stop(int id);
    /// Replaces the callback of a playing sound (an empty one removes it). A looping sound never
    /// finishes, so its callback never runs.
    void setFinishCallback(int id, FinishCallback callback);

    /// Decodes `path` into the cache. Thread-safe; workers of the engine's task pool call it.
    /// False, after one log line, when the file is missing or cannot be decoded.
    bool preload(const std::string& path);
    /// Whether `path` is decoded and cached now (nothing is decoded to answer). Thread-safe.
    bool isDecoded(const std::string& path) const;

    /// Pauses every playing sound. `resumeAll` resumes exactly those, so a sound the game had
    /// paused itself stays paused when the app comes back from the background.
    void pauseAll();
    void resumeAll();
    /// Stops every sound and empties the cache; no finish callback runs after it. Sounds can be
    /// played again afterwards, with new ids.
    void end();

    AudioState getState(int id) const;
    /// Seconds of one pass through `path` (decoded and cached if needed); -1 when the file is
    /// missing or cannot be decoded. Thread-safe like `preload`.
    float getDuration(const std::string& path);

private:
    friend class Engine;
    /// The platform's driver (null removes it); only `Engine::install` and `uninstall` call it.
    /// Whatever plays on the old driver stops without callbacks, and the cache is emptied.
    void setDriver(std::unique_ptr<AudioDriver> driver);

    struct Sound {
        std::string path;
        AudioState state;
        bool pausedByPauseAll;
        FinishCallback callback;
    };

    AudioEngine();

    /// The cached clip of `path`, decoding it on a miss; null after one log line.
    std::shared_ptr<const AudioClip> clipFor(const std::string& path);
    /// A driver's finish report, on the main thread.
    void finished(int id);
    void stopEverything();

    // Guards the driver pointer and the cache, which workers reach through `preload`.
    mutable std::mutex _mutex;
    std::shared_ptr<AudioDriver> _driver;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> _cache;
    // Bumped when the cache is emptied, so a decode that was running then is not cached.
    uint64_t _cacheGeneration = 0;

    // Main thread only.
    std::unordered_map<int, Sound> _sounds;
    int _nextId = 0;
};

}  // namespace stage
