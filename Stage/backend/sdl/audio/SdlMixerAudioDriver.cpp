#include "Stage/backend/sdl/audio/SdlMixerAudioDriver.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "Stage/base/Log.h"

namespace stage {
namespace {

constexpr const char* kSilentDriver = "dummy";
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms at 44.1 kHz: short enough that an effect sounds on the frame it was asked for.
constexpr int kBufferFrames = 1024;

/// A file decoded whole, as the mixer holds it.
class ChunkClip final : public AudioClip {
public:
    ChunkClip(Mix_Chunk* chunk, std::chrono::nanoseconds duration) : AudioClip(duration), _chunk(chunk) {}
    ~ChunkClip() override { Mix_FreeChunk(_chunk); }
    Mix_Chunk* chunk() const { return _chunk; }

private:
    Mix_Chunk* _chunk;
};

/// A long file opened for the music stream: its decoder and a read position, not its samples.
class StreamClip final : public AudioClip {
public:
    StreamClip(Mix_Music* music, std::string fullPath, std::chrono::nanoseconds duration)
        : AudioClip(duration), _music(music), _fullPath(std::move(fullPath)) {}
    ~StreamClip() override { Mix_FreeMusic(_music); }
    Mix_Music* music() const { return _music; }
    const std::string& fullPath() const { return _fullPath; }

private:
    Mix_Music* _music;
    std::string _fullPath;
};

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool openMixer(const char* systemDriver) {
    // Above the environment's choice too: this open asked for that driver by name.
    if (systemDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, systemDriver, SDL_HINT_OVERRIDE);
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (opened && Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        opened = false;
    }
    // A later open chooses afresh.
    if (systemDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

const std::thread::id g_mainThread = std::this_thread::get_id();

// SDL keeps each thread's last error text in memory it frees only for the threads it made, and
// the mixer's loaders set one even when they succeed. The engine's workers decode here, so each
// gives that memory back as it ends; the main thread's goes with SDL itself.
void releaseSdlErrorAtThreadEnd() {
    struct Release {
        ~Release() { SDL_TLSCleanup(); }
    };
    if (std::this_thread::get_id() != g_mainThread) thread_local Release release;
}

}  // namespace

std::atomic<SdlMixerAudioDriver*> SdlMixerAudioDriver::s_open{nullptr};

std::unique_ptr<SdlMixerAudioDriver> SdlMixerAudioDriver::open(const char* systemDriver,
                                                               std::chrono::milliseconds streamFrom) {
    assert(!s_open.load() && "close the open SdlMixerAudioDriver before opening another");
    if (!openMixer(systemDriver)) {
        const std::string reason = SDL_GetError();
        if (systemDriver && std::strcmp(systemDriver, kSilentDriver) == 0) {
            STAGE_LOG(LogLevel::Error, "audio: cannot open SDL's dummy audio driver: %s", reason.c_str());
            return nullptr;
        }
        STAGE_LOG(LogLevel::Warning,
                  "audio: no sound device (%s); sounds play silently on SDL's dummy driver", reason.c_str());
        if (!openMixer(kSilentDriver)) {
            STAGE_LOG(LogLevel::Error, "audio: cannot open SDL's dummy audio driver: %s", SDL_GetError());
            return nullptr;
        }
    } else if (const char* chosen = SDL_GetCurrentAudioDriver();
               !systemDriver && chosen && std::strcmp(chosen, kSilentDriver) == 0) {
        // Chosen from outside (SDL_AUDIODRIVER): the player hears nothing, so say so once.
        STAGE_LOG(LogLevel::Info,
                  "audio: no sound device: SDL_AUDIODRIVER chose SDL's dummy driver; sounds play silently");
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        STAGE_LOG(LogLevel::Warning, "audio: the mixer has no MP3 decoder (%s); MP3 files will not play",
                  Mix_GetError());
    }
    std::unique_ptr<SdlMixerAudioDriver> driver(new SdlMixerAudioDriver(streamFrom));
    s_open.store(driver.get());
    Mix_ChannelFinished(&SdlMixerAudioDriver::onChannelFinished);
    Mix_HookMusicFinished(&SdlMixerAudioDriver::onStreamFinished);
    return driver;
}

SdlMixerAudioDriver::SdlMixerAudioDriver(std::chrono::milliseconds streamFrom) : _streamFrom(streamFrom) {
    for (auto& sound : _channelSound) sound.store(-1);
    _channelCount = Mix_AllocateChannels(kFirstChannelCount);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    _bytesPerSecond = frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
}

SdlMixerAudioDriver::~SdlMixerAudioDriver() {
    // No reports once we start tearing down: the listener may already be gone.
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    s_open.store(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& clip : _channelClip) clip.reset();
    _streamClip.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const AudioClip> SdlMixerAudioDriver::decode(const std::string& fullPath) {
    releaseSdlErrorAtThreadEnd();
    std::lock_guard lock(_decodeMutex);
    if (auto stream = openStream(fullPath)) return stream;
    return decodeWhole(fullPath);
}

std::shared_ptr<const AudioClip> SdlMixerAudioDriver::openStream(const std::string& fullPath) {
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    // Not music to the mixer: decoding it whole says why, or plays it.
    if (!music) return nullptr;
    // Negative when the decoder cannot tell; such a file is decoded whole, as short ones are.
    const double seconds = Mix_MusicDuration(music);
    if (seconds < std::chrono::duration<double>(_streamFrom).count()) {
        Mix_FreeMusic(music);
        return nullptr;
    }
    const auto duration =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    return std::make_shared<StreamClip>(music, fullPath, duration);
}

std::shared_ptr<const AudioClip> SdlMixerAudioDriver::decodeWhole(const std::string& fullPath) {
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        STAGE_LOG(LogLevel::Warning, "audio: cannot decode \"%s\": %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    const auto duration = std::chrono::nanoseconds(int64_t{chunk->alen} * 1'000'000'000 / _bytesPerSecond);
    return std::make_shared<ChunkClip>(chunk, duration);
}

bool SdlMixerAudioDriver::start(const Playback& playback) {
    const auto* stream = dynamic_cast<const StreamClip*>(playback.clip.get());
    if (!stream) return startOnChannel(playback, playback.clip);
    if (_streamSound.load() < 0) return startOnStream(playback);
    // The stream is taken: this play gets its own decoded copy, freed when its channel is reused.
    std::shared_ptr<const AudioClip> whole;
    {
        std::lock_guard lock(_decodeMutex);
        whole = decodeWhole(stream->fullPath());
    }
    return whole && startOnChannel(playback, std::move(whole));
}

bool SdlMixerAudioDriver::startOnChannel(const Playback& playback, std::shared_ptr<const AudioClip> chunk) {
    const int channel = idleChannel();
    if (channel < 0) {
        STAGE_LOG(LogLevel::Warning, "audio: all %d channels busy; cannot play \"%s\"", _channelCount,
                  playback.path.c_str());
        return false;
    }
    Mix_Chunk* samples = dynamic_cast<const ChunkClip&>(*chunk).chunk();
    _channelClip[channel] = std::move(chunk);
    _channelSound[channel].store(playback.id);
    Mix_Volume(channel, mixerVolume(playback.volume));
    if (Mix_PlayChannel(channel, samples, playback.loop ? -1 : 0) < 0) {
        _channelSound[channel].store(-1);
        STAGE_LOG(LogLevel::Warning, "audio: cannot play \"%s\": %s", playback.path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

bool SdlMixerAudioDriver::startOnStream(const Playback& playback) {
    _streamClip = playback.clip;
    _streamSound.store(playback.id);
    Mix_VolumeMusic(mixerVolume(playback.volume));
    // The mixer counts passes: -1 for ever, 1 once.
    if (Mix_PlayMusic(static_cast<const StreamClip&>(*playback.clip).music(), playback.loop ? -1 : 1) < 0) {
        _streamSound.store(-1);
        _streamClip.reset();
        STAGE_LOG(LogLevel::Warning, "audio: cannot play \"%s\": %s", playback.path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioDriver::pause(int id) {
    if (_streamSound.load() == id) {
        Mix_PauseMusic();
    } else if (const int channel = channelOf(id); channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlMixerAudioDriver::resume(int id) {
    if (_streamSound.load() == id) {
        Mix_ResumeMusic();
    } else if (const int channel = channelOf(id); channel >= 0) {
        Mix_Resume(channel);
    }
}

void SdlMixerAudioDriver::stop(int id) {
    int expected = id;
    // Cleared first, so the halt's own finish report finds nothing to report. When the exchange
    // fails the sound has just ended on the mixer thread and there is nothing to halt.
    if (_streamSound.compare_exchange_strong(expected, -1)) {
        Mix_HaltMusic();
        _streamClip.reset();
        return;
    }
    const int channel = channelOf(id);
    if (channel < 0) return;
    expected = id;
    if (_channelSound[channel].compare_exchange_strong(expected, -1)) Mix_HaltChannel(channel);
    _channelClip[channel].reset();
}

std::string SdlMixerAudioDriver::systemDriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

int SdlMixerAudioDriver::channelOf(int id) const {
    for (int channel = 0; channel < _channelCount; ++channel) {
        if (_channelSound[channel].load() == id) return channel;
    }
    return -1;
}

int SdlMixerAudioDriver::idleChannel() {
    const int idle = channelOf(-1);
    if (idle >= 0 || _channelCount == kMaxChannels) return idle;
    const int first = _channelCount;
    _channelCount = Mix_AllocateChannels(std::min(_channelCount * 2, kMaxChannels));
    return first < _channelCount ? first : -1;
}

void SdlMixerAudioDriver::onChannelFinished(int channel) {
    SdlMixerAudioDriver* driver = s_open.load();
    if (!driver || channel < 0 || channel >= kMaxChannels) return;
    const int id = driver->_channelSound[channel].exchange(-1);
    if (id >= 0) driver->reportFinished(id);
}

void SdlMixerAudioDriver::onStreamFinished() {
    SdlMixerAudioDriver* driver = s_open.load();
    if (!driver) return;
    const int id = driver->_streamSound.exchange(-1);
    if (id >= 0) driver->reportFinished(id);
}

}  // namespace stage
