#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

/// The sound mechanics under the game's facade (`GameSound`): preloading files on the engine's
/// task pool and counting what completed, the one current music track and its id, fire-and-forget
/// effects, and two events, "the sound list is preloaded" and "a music track ended". The global
/// `g_soundMgr` lives for the whole run. Main thread only: preload jobs run on the task pool's
/// worker, but their completions, like every finish callback, come back on the main thread.
class SoundMgr {
public:
    using LoadDoneCallback = std::function<void()>;
    /// Gets the audio id of the track that ended and the name it was started with.
    using MusicFinishedCallback = std::function<void(int id, const std::string& path)>;

    static std::unique_ptr<SoundMgr> create();
    ~SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    /// One preload job per file, in order. Each completion counts one; when the count reaches the
    /// number of files the load-done callback runs. A file that cannot be preloaded is counted
    /// too (the audio engine logs it), so music starts even when a file is missing. An empty list
    /// enqueues nothing and never reports done. The count is never reset.
    void preloadSound(std::span<const std::string_view> files);
    /// One preload job; its completion runs the load-done callback without counting.
    void preloadMusic(const std::string& file);
    /// One preload job that tells nothing when done: a sound played later, decoded ahead so its
    /// first play does not stall a frame.
    void preloadQuietly(const std::string& file);
    /// Replaces the load-done callback.
    void setCallback(LoadDoneCallback callback) { _onLoadDone = std::move(callback); }
    /// Replaces the callback that every music track started from now on gets when it ends.
    void setCallbackFinishMusic(MusicFinishedCallback callback) { _onMusicFinished = std::move(callback); }
    /// Runs the load-done callback, if any.
    void loadDone();

    /// Starts `file` at full volume and makes it the current track; the previous track, if any,
    /// plays on, out of the manager's reach.
    void playMusic(const std::string& file, bool loop);
    /// Control the current track; nothing happens when it has ended or never started.
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    /// Starts `file` once at full volume and forgets it.
    void playEffectSound(const std::string& file);

    /// The audio id of the last music track started, -1 before the first (or when it could not
    /// start); it stays after the track ends.
    int musicId() const { return _musicId; }
    /// Preload jobs of `preloadSound` completed so far.
    int preloadedCount() const { return _preloadedCount; }

private:
    SoundMgr() = default;

    int _musicId = -1;
    int _preloadedCount = 0;
    LoadDoneCallback _onLoadDone;
    MusicFinishedCallback _onMusicFinished;
    // Completions still queued when the manager goes away must not touch it: they hold this weakly.
    std::shared_ptr<SoundMgr*> _self = std::make_shared<SoundMgr*>(this);
};

/// Created at start-up; lives until the process ends.
extern std::unique_ptr<SoundMgr> g_soundMgr;
