#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "Stage/audio/AudioDriver.h"

namespace stage {

/// The headless backend's sound: no device, but the files are really decoded, with libmpg123 (the
/// MP3 decoder the desktop mixer uses on Debian), so a file that would not play on the desktop
/// fails here too and every sound knows its true length.
///
/// Sounds play in the engine's clock time: a sound of length d started when the clock read t
/// finishes on the first frame whose clock reads at least t + d, plus whatever time it spent
/// paused. Each frame's check runs among the scheduler's updates, so the finish callback comes
/// from the main-thread queue later in that same frame. Everything played is recorded for tests.
/// Main thread, except `decode`.
class HeadlessAudioDriver final : public AudioDriver {
public:
    struct Event {
        enum class Kind { Start, Pause, Resume, Stop, Finish };
        Kind kind;
        int id;
        /// The name the sound was started with.
        std::string path;
        bool loop;
        float volume;
        /// The engine's clock when it happened.
        std::chrono::nanoseconds time;
    };

    /// Schedules the per-frame finish check on the engine's scheduler until destruction.
    HeadlessAudioDriver();
    ~HeadlessAudioDriver() override;
    HeadlessAudioDriver(const HeadlessAudioDriver&) = delete;
    HeadlessAudioDriver& operator=(const HeadlessAudioDriver&) = delete;

    std::shared_ptr<const AudioClip> decode(const std::string& fullPath) override;
    bool start(const Playback& playback) override;
    void pause(int id) override;
    void resume(int id) override;
    void stop(int id) override;

    /// What happened so far, oldest first.
    const std::vector<Event>& events() const { return _events; }
    void clearEvents() { _events.clear(); }
    /// Files decoded so far; a play or preload served from the engine's cache decodes nothing.
    int decodeCount() const { return _decodeCount.load(); }

private:
    struct Voice {
        std::string path;
        std::chrono::nanoseconds length;
        /// Playing time gathered before the last resume (or start).
        std::chrono::nanoseconds played{0};
        std::chrono::nanoseconds resumedAt;
        bool loop;
        float volume;
        bool paused = false;
    };

    void finishDueVoices();
    void record(Event::Kind kind, int id, const Voice& voice);
    static std::chrono::nanoseconds now();

    // Ordered by id, so sounds due in the same frame finish in the order they started.
    std::map<int, Voice> _voices;
    std::vector<Event> _events;
    std::atomic<int> _decodeCount{0};
};

}  // namespace stage
