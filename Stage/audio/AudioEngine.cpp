#include "Stage/audio/AudioEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "Stage/audio/SoundLength.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"

namespace stage {

AudioEngine& AudioEngine::instance() {
    static AudioEngine audio;
    return audio;
}

AudioEngine::AudioEngine() {
    // Finish reports go through the engine's queue, so the engine must outlive us at exit: statics
    // are destroyed in the reverse order of their construction.
    Engine::instance();
}

void AudioEngine::setDriver(std::unique_ptr<AudioDriver> driver) {
    stopEverything();
    if (driver) {
        driver->setFinishListener(
            [this](int id) { Engine::instance().mainThreadQueue().post([this, id] { finished(id); }); });
    }
    std::shared_ptr<AudioDriver> old;
    {
        std::lock_guard lock(_mutex);
        _cache.clear();
        ++_cacheGeneration;
        old = std::exchange(_driver, std::move(driver));
    }
    // The old driver closes its device here, outside the lock, unless a worker still decodes on it.
    old.reset();
}

bool AudioEngine::hasDriver() const {
    std::lock_guard lock(_mutex);
    return _driver != nullptr;
}

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    assert(!std::isnan(volume) && "play2d() needs a volume in [0, 1], not NaN");
    if (!_driver) {
        STAGE_LOG(LogLevel::Warning, "audio: no audio driver installed; cannot play \"%s\"", path.c_str());
        return kInvalidId;
    }
    auto clip = clipFor(path);
    if (!clip) return kInvalidId;
    const int id = _nextId++;
    if (!_driver->start({id, path, std::move(clip), loop, std::clamp(volume, 0.0f, 1.0f)})) return kInvalidId;
    _sounds.emplace(id, Sound{path, AudioState::Playing, false, {}});
    return id;
}

void AudioEngine::pause(int id) {
    const auto it = _sounds.find(id);
    if (it == _sounds.end()) return;
    Sound& sound = it->second;
    if (sound.state == AudioState::Playing) {
        _driver->pause(id);
        sound.state = AudioState::Paused;
    }
    // Paused on purpose now, so coming back from the background must not resume it.
    sound.pausedByPauseAll = false;
}

void AudioEngine::resume(int id) {
    const auto it = _sounds.find(id);
    if (it == _sounds.end() || it->second.state != AudioState::Paused) return;
    _driver->resume(id);
    it->second.state = AudioState::Playing;
    it->second.pausedByPauseAll = false;
}

void AudioEngine::stop(int id) {
    const auto it = _sounds.find(id);
    if (it == _sounds.end()) return;
    _sounds.erase(it);
    _driver->stop(id);
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
    if (const auto it = _sounds.find(id); it != _sounds.end()) it->second.callback = std::move(callback);
}

bool AudioEngine::preload(const std::string& path) {
    return clipFor(path) != nullptr;
}

void AudioEngine::pauseAll() {
    for (auto& [id, sound] : _sounds) {
        if (sound.state != AudioState::Playing) continue;
        _driver->pause(id);
        sound.state = AudioState::Paused;
        sound.pausedByPauseAll = true;
    }
}

void AudioEngine::resumeAll() {
    for (auto& [id, sound] : _sounds) {
        if (!sound.pausedByPauseAll) continue;
        _driver->resume(id);
        sound.state = AudioState::Playing;
        sound.pausedByPauseAll = false;
    }
}

void AudioEngine::end() {
    stopEverything();
    std::lock_guard lock(_mutex);
    _cache.clear();
    ++_cacheGeneration;
}

AudioState AudioEngine::getState(int id) const {
    const auto it = _sounds.find(id);
    return it == _sounds.end() ? AudioState::None : it->second.state;
}

float AudioEngine::getDuration(const std::string& path) {
    const auto clip = clipFor(path);
    return clip ? std::chrono::duration<float>(clip->duration()).count() : -1.0f;
}

bool AudioEngine::isDecoded(const std::string& path) const {
    const std::string fullPath = FileUtils::instance().fullPathForFilename(path);
    std::lock_guard lock(_mutex);
    return !fullPath.empty() && _cache.count(fullPath) > 0;
}

std::shared_ptr<const AudioClip> AudioEngine::clipFor(const std::string& path) {
    const std::string fullPath = FileUtils::instance().fullPathForFilename(path);
    if (fullPath.empty()) {
        STAGE_LOG(LogLevel::Warning, "audio: no sound file \"%s\" in the search paths", path.c_str());
        return nullptr;
    }
    std::shared_ptr<AudioDriver> driver;
    uint64_t generation;
    {
        std::lock_guard lock(_mutex);
        if (const auto it = _cache.find(fullPath); it != _cache.end()) return it->second;
        driver = _driver;
        generation = _cacheGeneration;
    }
    if (!driver) {
        STAGE_LOG(LogLevel::Warning, "audio: no audio driver installed; cannot decode \"%s\"", path.c_str());
        return nullptr;
    }
    // A sound cut short would decode, shorter, without a word from the decoder.
    if (std::string damage; !checkSoundLength(fullPath, damage)) {
        STAGE_LOG(LogLevel::Warning, "audio: cannot decode \"%s\": %s", fullPath.c_str(), damage.c_str());
        return nullptr;
    }
    // Decoding takes a while; the lock is not held, so plays of cached files go on meanwhile.
    auto clip = driver->decode(fullPath);
    if (!clip) return nullptr;
    std::lock_guard lock(_mutex);
    if (generation != _cacheGeneration) return clip;
    // When two threads decoded the same file, the first one cached wins and both share it.
    return _cache.emplace(fullPath, std::move(clip)).first->second;
}

void AudioEngine::finished(int id) {
    const auto it = _sounds.find(id);
    // Stopped or ended meanwhile: the report arrived too late to count.
    if (it == _sounds.end()) return;
    FinishCallback callback = std::move(it->second.callback);
    const std::string path = std::move(it->second.path);
    // Gone before the callback runs, so a callback that plays the next track sees a clean state.
    _sounds.erase(it);
    if (callback) callback(id, path);
}

void AudioEngine::stopEverything() {
    for (const auto& entry : _sounds) _driver->stop(entry.first);
    _sounds.clear();
}

}  // namespace stage
