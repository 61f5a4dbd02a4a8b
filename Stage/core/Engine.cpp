#include "Stage/core/Engine.h"

#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/SteadyClock.h"

namespace stage {

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

Engine::Engine()
    : _clock(std::make_unique<SteadyClock>()),
      _lastFrameTime(_clock->now()),
      _taskPool(std::make_unique<TaskPool>("tasks", 1, _mainThreadQueue)),
      _textureLoader(std::make_unique<TaskPool>("textures", 1, _mainThreadQueue)) {}

void Engine::setClock(std::unique_ptr<Clock> clock) {
    _clock = std::move(clock);
    _lastFrameTime = _clock->now();
}

float Engine::stepFrame() {
    if (!_animating) return 0.0f;
    const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(_animationInterval));
    _clock->beginFrame(interval);
    const auto now = _clock->now();
    const float dt = std::chrono::duration<float>(now - _lastFrameTime).count();
    _lastFrameTime = now;

    // The order of a frame. The game's timer relies on its callbacks (posted during the updates)
    // running after every update of the same frame; keep it.
    // 1. scheduled updates (the game's per-frame update among them)
    _scheduler.update(dt);
    // 2. the timed actions of the nodes on stage
    _actionManager.update(dt);
    // 3. functions posted to the main thread (timer callbacks, worker completions)
    _mainThreadQueue.runPending();
    // 4. deferred releases: the one point where unowned objects are freed
    AutoreleasePool::instance().drain();
    ++_frameCount;
    return dt;
}

}  // namespace stage
