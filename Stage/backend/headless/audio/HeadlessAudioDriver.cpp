/*
 * Plays sounds as bookkeeping against the engine's clock, with lengths measured by decoding the
 * files. `decode` yields the length that `start` puts into a voice, `pause` and `resume` keep that
 * voice's playing time, and the check that the constructor schedules ends the voices that have
 * played it out. A voice leaves the map through `stop` or through that check, and each change to
 * it is recorded with the clock's reading.
 */
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"

#include <mpg123.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"

namespace stage {
namespace {

using std::chrono::nanoseconds;

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

/// Decodes every frame of the file (so a damaged one fails) and returns its length; gapless
/// decoding drops the encoder's padding, as the desktop does. Empty after one log line.
std::optional<nanoseconds> decodedLength(const std::string& path) {
    // Needed once per process by libmpg123 before 1.27; a no-op after.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });

    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    if (!handle) {
        STAGE_LOG(LogLevel::Error, "audio: cannot decode \"%s\": %s", path.c_str(),
                  mpg123_plain_strerror(error));
        return std::nullopt;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        STAGE_LOG(LogLevel::Warning, "audio: cannot decode \"%s\": %s", path.c_str(),
                  mpg123_strerror(handle.get()));
        return std::nullopt;
    }

    // A stream may change its format midway, so each stretch is timed at its own rate.
    int64_t lengthNs = 0;
    int64_t stretchFrames = 0;
    int64_t bytesPerFrame = 0;
    long rate = 0;
    // Turns the frames counted so far into time at the current rate: 66150 frames at 44100 Hz add
    // 1.5 s. Before the first format the rate is 0 and nothing is added.
    const auto endStretch = [&] {
        if (rate > 0) lengthNs += stretchFrames * 1'000'000'000 / rate;
        stretchFrames = 0;
    };
    unsigned char buffer[16384];
    for (;;) {
        size_t bytes = 0;
        const int result = mpg123_read(handle.get(), buffer, sizeof buffer, &bytes);
        if (result == MPG123_NEW_FORMAT) {
            // Must come before `mpg123_getformat` overwrites `rate`, or the frames already counted
            // would be timed at the new rate.
            endStretch();
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            bytesPerFrame = int64_t{channels} * mpg123_encsize(encoding);
        }
        // With 16-bit stereo a frame is 4 bytes, so a full buffer adds 4096 frames. Counting
        // before the result is tested keeps the bytes that arrive together with the end of the
        // stream.
        if (bytesPerFrame > 0) stretchFrames += static_cast<int64_t>(bytes) / bytesPerFrame;
        if (result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            STAGE_LOG(LogLevel::Warning, "audio: cannot decode \"%s\": %s", path.c_str(),
                      mpg123_strerror(handle.get()));
            return std::nullopt;
        }
    }
    endStretch();
    if (lengthNs == 0) {
        STAGE_LOG(LogLevel::Warning, "audio: cannot decode \"%s\": no audio in it", path.c_str());
        return std::nullopt;
    }
    return nanoseconds(lengthNs);
}

}  // namespace

HeadlessAudioDriver::HeadlessAudioDriver() {
    // The callback holds a bare `this`, so the destructor has to unschedule under the same key.
    Engine::instance().scheduler().schedule(this, [this](float) { finishDueVoices(); });
}

HeadlessAudioDriver::~HeadlessAudioDriver() {
    Engine::instance().scheduler().unschedule(this);
}

std::shared_ptr<const AudioClip> HeadlessAudioDriver::decode(const std::string& fullPath) {
    // Counts attempts, so a file that fails to decode is included.
    ++_decodeCount;
    const auto length = decodedLength(fullPath);
    return length ? std::make_shared<AudioClip>(*length) : nullptr;
}

bool HeadlessAudioDriver::start(const Playback& playback) {
    Voice voice{playback.path,  playback.clip->duration(), nanoseconds(0), now(), playback.loop,
                playback.volume};
    // Recorded before the move below, which empties the path that the event copies.
    record(Event::Kind::Start, playback.id, voice);
    _voices.emplace(playback.id, std::move(voice));
    return true;
}

void HeadlessAudioDriver::pause(int id) {
    const auto it = _voices.find(id);
    if (it == _voices.end() || it->second.paused) return;
    Voice& voice = it->second;
    // A 4 s voice started at 2 s and paused at 5 s has played 3 s; resumed at 9 s, it is due at 10
    // s. Pausing twice would count the same stretch again, hence the check above.
    voice.played += now() - voice.resumedAt;
    voice.paused = true;
    record(Event::Kind::Pause, id, voice);
}

void HeadlessAudioDriver::resume(int id) {
    const auto it = _voices.find(id);
    if (it == _voices.end() || !it->second.paused) return;
    it->second.resumedAt = now();
    it->second.paused = false;
    record(Event::Kind::Resume, id, it->second);
}

void HeadlessAudioDriver::stop(int id) {
    const auto it = _voices.find(id);
    if (it == _voices.end()) return;
    record(Event::Kind::Stop, id, it->second);
    _voices.erase(it);
}

void HeadlessAudioDriver::finishDueVoices() {
    const nanoseconds time = now();
    for (auto it = _voices.begin(); it != _voices.end();) {
        const Voice& voice = it->second;
        // A paused voice is skipped because its `resumedAt` is out of date until `resume` sets it.
        const bool due =
            !voice.loop && !voice.paused && voice.played + (time - voice.resumedAt) >= voice.length;
        if (!due) {
            ++it;
            continue;
        }
        // Copied because erasing the voice destroys the entry that `it` and `voice` refer to. The
        // voice is gone from the map before its end is reported.
        const int id = it->first;
        record(Event::Kind::Finish, id, voice);
        it = _voices.erase(it);
        reportFinished(id);
    }
}

void HeadlessAudioDriver::record(Event::Kind kind, int id, const Voice& voice) {
    _events.push_back({kind, id, voice.path, voice.loop, voice.volume, now()});
}

nanoseconds HeadlessAudioDriver::now() {
    return Engine::instance().clock().now();
}

}  // namespace stage
