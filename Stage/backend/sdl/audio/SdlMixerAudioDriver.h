#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Stage/audio/AudioDriver.h"

namespace stage {

/// The desktop's sound, over SDL2_mixer: one mixer chunk per decoded file (the mixer decodes MP3
/// too), one mixer channel per playing sound, more channels when every one is busy.
///
/// The mixer reports a finished channel on its own thread; this driver maps the channel back to
/// the sound id there and reports it, and the engine moves the report to the main thread. One
/// driver may be open at a time. Main thread, except `decode`.
class SdlMixerAudioDriver final : public AudioDriver {
public:
    /// Opens the mixer on SDL's audio driver `systemDriver` (null: SDL's own choice). When no
    /// device opens, as on a machine without a sound card, it falls back to SDL's silent "dummy"
    /// driver with one log line, so the game still runs and its finish callbacks still come; SDL's
    /// own choice falling on that driver (SDL_AUDIODRIVER=dummy) gets one line too. Null, after
    /// one log line, when even that fails.
    static std::unique_ptr<SdlMixerAudioDriver> open(const char* systemDriver = nullptr);
    /// Stops every channel and closes the mixer.
    ~SdlMixerAudioDriver() override;
    SdlMixerAudioDriver(const SdlMixerAudioDriver&) = delete;
    SdlMixerAudioDriver& operator=(const SdlMixerAudioDriver&) = delete;

    std::shared_ptr<const AudioClip> decode(const std::string& fullPath) override;
    bool start(const Playback& playback) override;
    void pause(int id) override;
    void resume(int id) override;
    void stop(int id) override;

    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string systemDriverName() const;

private:
    static constexpr int kFirstChannelCount = 16;
    static constexpr int kMaxChannels = 256;

    SdlMixerAudioDriver();
    /// The channel sound `id` plays on, -1 when it plays nowhere any more.
    int channelOf(int id) const;
    /// An idle channel, allocating more when all are busy; -1 when the limit is reached.
    int idleChannel();
    /// Called by the mixer, on its own thread, when a channel ends or is halted.
    static void onChannelFinished(int channel);

    static std::atomic<SdlMixerAudioDriver*> s_open;

    // The id playing on each channel, -1 when idle. The main thread writes the id before it starts
    // the channel, so even the shortest sound cannot end unseen; the mixer thread clears it.
    std::array<std::atomic<int>, kMaxChannels> _channelSound;
    // Main thread: each channel's clip, kept alive while the mixer may still read its samples.
    std::array<std::shared_ptr<const AudioClip>, kMaxChannels> _channelClip;
    int _channelCount = 0;
    int _bytesPerSecond = 0;
    // The mixer's decoders share state set when the device opened; decodes from the main thread
    // and the workers take turns rather than trust it across threads.
    std::mutex _decodeMutex;
};

}  // namespace stage
