#pragma once

#include <chrono>
#include <memory>

#include "Stage/actions/ActionManager.h"
#include "Stage/core/Clock.h"
#include "Stage/core/MainThreadQueue.h"
#include "Stage/core/RandomDevice.h"
#include "Stage/core/Scheduler.h"
#include "Stage/core/TaskPool.h"

namespace stage {

/// The frame loop and the services every frame needs. One instance per process, reached through
/// `Engine::instance()`; a backend drives it by calling `stepFrame()` once per frame.
class Engine {
public:
    static Engine& instance();

    Clock& clock() { return *_clock; }
    /// A backend installs its clock before the first frame (virtual for headless runs).
    void setClock(std::unique_ptr<Clock> clock);

    Scheduler& scheduler() { return _scheduler; }
    /// The running actions of every node; stepped after the scheduled updates.
    ActionManager& actionManager() { return _actionManager; }
    MainThreadQueue& mainThreadQueue() { return _mainThreadQueue; }
    /// The general worker (sound preloading and other slow jobs).
    TaskPool& taskPool() { return *_taskPool; }
    /// The worker that decodes pictures for asynchronous texture loads.
    TaskPool& textureLoader() { return *_textureLoader; }
    RandomDevice& random() { return _random; }

    /// Seconds between frames; 1/60 unless the game sets another.
    float animationInterval() const { return _animationInterval; }
    void setAnimationInterval(float seconds) { _animationInterval = seconds; }

    /// Stopping the loop makes `stepFrame` do nothing until `startAnimation`; the clock runs on.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    /// Runs one frame. Returns the dt the frame's updates saw, 0 when the loop is stopped.
    float stepFrame();
    uint64_t frameCount() const { return _frameCount; }

private:
    Engine();

    std::unique_ptr<Clock> _clock;
    std::chrono::nanoseconds _lastFrameTime{0};
    Scheduler _scheduler;
    ActionManager _actionManager;
    MainThreadQueue _mainThreadQueue;
    std::unique_ptr<TaskPool> _taskPool;
    std::unique_ptr<TaskPool> _textureLoader;
    RandomDevice _random;
    float _animationInterval = 1.0f / 60.0f;
    bool _animating = true;
    uint64_t _frameCount = 0;
};

}  // namespace stage
