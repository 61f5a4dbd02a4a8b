#include "Engine/Sound/SoundMgr.h"

#include "Stage/audio/AudioEngine.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"

std::unique_ptr<SoundMgr> g_soundMgr;

namespace {

/// Enqueues the preload of `file` with `done` as its completion. The name is resolved here, on the
/// main thread: the search paths are not safe to read from a worker while the game changes them.
/// A missing file is logged and still completes, so a preload list always finishes.
void enqueuePreload(const std::string& file, std::function<void()> done) {
    const std::string fullPath = stage::FileUtils::instance().fullPathForFilename(file);
    if (fullPath.empty())
        STAGE_LOG(stage::LogLevel::Warning, "sound: no file \"%s\" to preload", file.c_str());
    stage::Engine::instance().taskPool().run(
        [fullPath] {
            // The audio engine's cache is thread-safe; it logs a file it cannot decode.
            if (!fullPath.empty()) stage::AudioEngine::instance().preload(fullPath);
        },
        std::move(done));
}

}  // namespace

std::unique_ptr<SoundMgr> SoundMgr::create() {
    return std::unique_ptr<SoundMgr>(new SoundMgr());
}

SoundMgr::~SoundMgr() = default;

void SoundMgr::preloadSound(std::span<const std::string_view> files) {
    const int total = static_cast<int>(files.size());
    for (const std::string_view name : files) {
        std::weak_ptr<SoundMgr*> self = _self;
        enqueuePreload(std::string(name), [self, total] {
            const auto alive = self.lock();
            if (!alive) return;
            SoundMgr& manager = **alive;
            if (++manager._preloadedCount == total) manager.loadDone();
        });
    }
}

void SoundMgr::preloadMusic(const std::string& file) {
    std::weak_ptr<SoundMgr*> self = _self;
    enqueuePreload(file, [self] {
        if (const auto alive = self.lock()) (**alive).loadDone();
    });
}

void SoundMgr::preloadQuietly(const std::string& file) {
    enqueuePreload(file, [] {});
}

void SoundMgr::loadDone() {
    if (_onLoadDone) _onLoadDone();
}

void SoundMgr::playMusic(const std::string& file, bool loop) {
    const std::string fullPath = stage::FileUtils::instance().fullPathForFilename(file);
    auto& audio = stage::AudioEngine::instance();
    _musicId = audio.play2d(fullPath.empty() ? file : fullPath, loop, 1.0f);
    // Each track keeps the callback it started with, even if another is set later.
    if (_onMusicFinished) audio.setFinishCallback(_musicId, _onMusicFinished);
}

void SoundMgr::pauseMusic() {
    stage::AudioEngine::instance().pause(_musicId);
}

void SoundMgr::resumeMusic() {
    stage::AudioEngine::instance().resume(_musicId);
}

void SoundMgr::stopMusic() {
    stage::AudioEngine::instance().stop(_musicId);
}

void SoundMgr::playEffectSound(const std::string& file) {
    stage::AudioEngine::instance().play2d(file, false, 1.0f);
}
