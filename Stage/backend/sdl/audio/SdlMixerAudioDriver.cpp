#include "Stage/backend/sdl/audio/SdlMixerAudioDriver.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "Stage/base/Log.h"

namespace stage {
namespace {

constexpr const char* kSilentDriver = "dummy";
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms at 44.1 kHz: short enough that an effect sounds on the frame it was asked for.
constexpr int kBufferFrames = 1024;

/// A decoded file as the mixer holds it.
class MixerClip final : public AudioClip {
public:
    MixerClip(Mix_Chunk* chunk, std::chrono::nanoseconds duration) : AudioClip(duration), _chunk(chunk) {}
    ~MixerClip() override { Mix_FreeChunk(_chunk); }
    Mix_Chunk* chunk() const { return _chunk; }

private:
    Mix_Chunk* _chunk;
};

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

}  // namespace

std::atomic<SdlMixerAudioDriver*> SdlMixerAudioDriver::s_open{nullptr};

std::unique_ptr<SdlMixerAudioDriver> SdlMixerAudioDriver::open(const char* systemDriver) {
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
    std::unique_ptr<SdlMixerAudioDriver> driver(new SdlMixerAudioDriver());
    s_open.store(driver.get());
    Mix_ChannelFinished(&SdlMixerAudioDriver::onChannelFinished);
    return driver;
}

SdlMixerAudioDriver::SdlMixerAudioDriver() {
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
    s_open.store(nullptr);
    Mix_HaltChannel(-1);
    for (auto& clip : _channelClip) clip.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const AudioClip> SdlMixerAudioDriver::decode(const std::string& fullPath) {
    std::lock_guard lock(_decodeMutex);
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        STAGE_LOG(LogLevel::Warning, "audio: cannot decode \"%s\": %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    const auto duration = std::chrono::nanoseconds(int64_t{chunk->alen} * 1'000'000'000 / _bytesPerSecond);
    return std::make_shared<MixerClip>(chunk, duration);
}

bool SdlMixerAudioDriver::start(const Playback& playback) {
    const int channel = idleChannel();
    if (channel < 0) {
        STAGE_LOG(LogLevel::Warning, "audio: all %d channels busy; cannot play \"%s\"", _channelCount,
                  playback.path.c_str());
        return false;
    }
    const auto& clip = dynamic_cast<const MixerClip&>(*playback.clip);
    _channelClip[channel] = playback.clip;
    _channelSound[channel].store(playback.id);
    Mix_Volume(channel, static_cast<int>(std::lround(playback.volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, clip.chunk(), playback.loop ? -1 : 0) < 0) {
        _channelSound[channel].store(-1);
        STAGE_LOG(LogLevel::Warning, "audio: cannot play \"%s\": %s", playback.path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioDriver::pause(int id) {
    if (const int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioDriver::resume(int id) {
    if (const int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioDriver::stop(int id) {
    const int channel = channelOf(id);
    if (channel < 0) return;
    int expected = id;
    // Cleared first, so the halt's own finish report finds nothing to report. When the exchange
    // fails the sound has just ended on the mixer thread and there is nothing to halt.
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

}  // namespace stage
