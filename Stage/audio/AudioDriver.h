#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Stage/audio/AudioClip.h"

namespace stage {

/// What the audio engine asks of the system: decode files, and start, pause, resume and stop
/// sounds by the ids the engine hands out. The engine checks every argument and keeps the state of
/// each sound; a driver only talks to its audio library, and never sees an id it did not start.
class AudioDriver {
public:
    /// Told that sound `id` played to its end. Drivers may call it on any thread (a mixer calls
    /// back on its own); the engine moves it to the main thread. A looping sound never ends.
    using FinishListener = std::function<void(int id)>;

    /// One sound to start. `path` is the name the game asked for, `clip` was decoded by this same
    /// driver, `volume` lies in [0, 1].
    struct Playback {
        int id;
        std::string path;
        std::shared_ptr<const AudioClip> clip;
        bool loop;
        float volume;
    };

    virtual ~AudioDriver() = default;

    /// Set once by the engine before the first sound starts.
    void setFinishListener(FinishListener listener) { _finishListener = std::move(listener); }

    /// Decodes the whole file at `fullPath`. Called on the main thread and on task-pool workers at
    /// once, so it must be thread-safe. Null, after one log line naming the file, when the file
    /// cannot be decoded.
    virtual std::shared_ptr<const AudioClip> decode(const std::string& fullPath) = 0;

    /// Main thread. False, after one log line, when the system cannot play it now.
    virtual bool start(const Playback& playback) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    /// Stops for good. A driver need not hold back a finish report that races with the stop: the
    /// engine ignores reports for ids it no longer plays.
    virtual void stop(int id) = 0;

protected:
    void reportFinished(int id) const {
        if (_finishListener) _finishListener(id);
    }

private:
    FinishListener _finishListener;
};

}  // namespace stage
