#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "Stage/audio/AudioDriver.h"

namespace stage {

/// The desktop's sound, over SDL2_mixer. Short sounds are decoded whole into a mixer chunk (the
/// mixer decodes MP3 too) and play on mixer channels, one per playing sound, more channels when
/// every one is busy. Long sounds (music) play from their file through the mixer's one music
/// stream, so they never sit in memory as PCM: "long" means at least `streamFrom` of playing time
/// as the mixer reads it from the file (by default `kStreamFrom`, 10 s; a minute of 44.1 kHz stereo
/// PCM would be 10 MB). One sound streams at a time; a long sound started while another streams,
/// or is paused on the stream, is decoded whole for that play and sounds on top of it, exactly as
/// every sound did before streaming, so the audio engine's contract holds either way.
///
/// The mixer reports a finished channel or stream on its own thread; this driver maps it back to
/// the sound id there and reports it, and the engine moves the report to the main thread. One
/// driver may be open at a time. Main thread, except `decode`.
class SdlMixerAudioDriver final : public AudioDriver {
public:
    /// Sounds at least this long stream (see the class comment).
    static constexpr std::chrono::milliseconds kStreamFrom{10'000};

    /// Opens the mixer on SDL's audio driver `systemDriver` (null: SDL's own choice). When no
    /// device opens, as on a machine without a sound card, it falls back to SDL's silent "dummy"
    /// driver with one log line, so the game still runs and its finish callbacks still come; SDL's
    /// own choice falling on that driver (SDL_AUDIODRIVER=dummy) gets one line too. Sounds of
    /// `streamFrom` or longer stream. Null, after one log line, when even the dummy driver fails.
    static std::unique_ptr<SdlMixerAudioDriver> open(const char* systemDriver = nullptr,
                                                     std::chrono::milliseconds streamFrom = kStreamFrom);
    /// Stops every channel and the stream, and closes the mixer.
    ~SdlMixerAudioDriver() override;
    SdlMixerAudioDriver(const SdlMixerAudioDriver&) = delete;
    SdlMixerAudioDriver& operator=(const SdlMixerAudioDriver&) = delete;

    /// A long file is opened for streaming (its decoder reads the header, so a file the mixer
    /// cannot read is still refused here, at the preload); a short one is decoded whole.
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

    explicit SdlMixerAudioDriver(std::chrono::milliseconds streamFrom);
    /// `fullPath` opened on the music stream when it lasts `_streamFrom` or longer; null otherwise
    /// and when the mixer cannot open it as music. Caller holds `_decodeMutex`.
    std::shared_ptr<const AudioClip> openStream(const std::string& fullPath);
    /// `fullPath` decoded whole; null after one log line. Caller holds `_decodeMutex`.
    std::shared_ptr<const AudioClip> decodeWhole(const std::string& fullPath);
    bool startOnChannel(const Playback& playback, std::shared_ptr<const AudioClip> chunk);
    bool startOnStream(const Playback& playback);
    /// The channel sound `id` plays on, -1 when it plays nowhere any more.
    int channelOf(int id) const;
    /// An idle channel, allocating more when all are busy; -1 when the limit is reached.
    int idleChannel();
    /// Called by the mixer, on its own thread, when a channel ends or is halted.
    static void onChannelFinished(int channel);
    /// Called by the mixer when the stream ends (its thread) or is halted (the halting thread).
    static void onStreamFinished();

    static std::atomic<SdlMixerAudioDriver*> s_open;

    const std::chrono::milliseconds _streamFrom;
    // The id playing on each channel, -1 when idle. The main thread writes the id before it starts
    // the channel, so even the shortest sound cannot end unseen; the mixer thread clears it.
    std::array<std::atomic<int>, kMaxChannels> _channelSound;
    // Main thread: each channel's clip, kept alive while the mixer may still read its samples.
    std::array<std::shared_ptr<const AudioClip>, kMaxChannels> _channelClip;
    // The id on the music stream, -1 when it is free; written and cleared like a channel's.
    std::atomic<int> _streamSound{-1};
    // Main thread: the clip on the stream, kept alive while the mixer reads its file.
    std::shared_ptr<const AudioClip> _streamClip;
    int _channelCount = 0;
    int _bytesPerSecond = 0;
    // The mixer's decoders share state set when the device opened; decodes from the main thread
    // and the workers take turns rather than trust it across threads.
    std::mutex _decodeMutex;
};

}  // namespace stage
