#include "Stage/core/Engine.h"

#include <cassert>
#include <cstdint>
#include <thread>

#include "Stage/audio/AudioDriver.h"
#include "Stage/audio/AudioEngine.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Application.h"
#include "Stage/core/Platform.h"
#include "Stage/core/SteadyClock.h"
#include "Stage/host/Ads.h"
#include "Stage/host/Device.h"
#include "Stage/host/UrlOpener.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/PictureDecoder.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/Scene.h"
#include "Stage/scene/TransitionFade.h"
#include "Stage/ui/FontRasterizer.h"
#include "Stage/ui/TextInput.h"

namespace stage {

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

// The clock and the queue are made first, so they outlive the engine at exit.
Engine::Engine() : _lastFrameTime((MainThread::queue(), MainThread::clock().now())) {}

// Out of line for the fade's complete type.
Engine::~Engine() = default;

void Engine::setClock(std::unique_ptr<Clock> clock) {
    MainThread::setClock(std::move(clock));
    _lastFrameTime = MainThread::clock().now();
}

void Engine::install(Platform platform) {
    assert(!_platformInstalled && "Engine::install: a platform is in place; uninstall it first");
    assert(platform.screenDensity > 0.0f &&
           "Engine::install: the platform's screen density must be positive");
    _platformInstalled = true;
    setClock(std::move(platform.clock));
    Device::instance().setScreenDensity(platform.screenDensity);
    TextureCache::instance().setDecoder(std::move(platform.pictureDecoder));
    FontRasterizer::install(std::move(platform.fontRasterizer));
    TextInput::instance().setKeyboardDriver(std::move(platform.keyboardDriver));
    AudioEngine::instance().setDriver(std::move(platform.audioDriver));
    UrlOpener::instance().setHandler(std::move(platform.urlOpener));
    Ads::instance().setBackend(std::move(platform.ads));
    Device::instance().setVibrationDriver(std::move(platform.vibration));
}

void Engine::uninstall() {
    if (!_platformInstalled) return;
    _platformInstalled = false;
    Device::instance().setVibrationDriver(nullptr);
    Ads::instance().setBackend(nullptr);
    UrlOpener::instance().setHandler({});
    AudioEngine::instance().end();
    AudioEngine::instance().setDriver(nullptr);
    TextInput::instance().setKeyboardDriver(nullptr);
    FontRasterizer::install(nullptr);
    TextureCache::instance().setDecoder(nullptr);
    Device::instance().setScreenDensity(Platform().screenDensity);
    setClock(nullptr);
}

TaskPool& Engine::taskPool() {
    if (!_taskPool) _taskPool = std::make_unique<TaskPool>("tasks", 1, MainThread::queue());
    return *_taskPool;
}

TaskPool& Engine::textureLoader() {
    if (!_textureLoader) _textureLoader = std::make_unique<TaskPool>("textures", 1, _textureCompletions);
    return *_textureLoader;
}

int Engine::textureCompletionBudget() const {
    if (_textureCompletionBudget > 0) return _textureCompletionBudget;
    const std::chrono::duration<double> spare(_animationInterval * kTextureSpareShare);
    const int budget = static_cast<int>(spare / kVirtualPictureCost);
    return budget < 1 ? 1 : budget;
}

void Engine::deliverTextureCompletions(std::chrono::steady_clock::time_point frameBegan) {
    // What arrived before now always runs: a frame that is already late still moves the loads on.
    const size_t delivered = _textureCompletions.runPending();
    const bool virtualTime = clock().isVirtual();
    const size_t budget = virtualTime ? static_cast<size_t>(textureCompletionBudget()) : SIZE_MAX;
    const auto spareEnds =
        frameBegan + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(_animationInterval * kTextureSpareShare));
    awaitTextureCompletions(delivered, budget, spareEnds);
}

void Engine::awaitTextureCompletions(size_t delivered, size_t budget,
                                     std::chrono::steady_clock::time_point until) {
    using std::chrono::steady_clock;
    const bool virtualTime = clock().isVirtual();
    while (delivered < budget && (virtualTime || steady_clock::now() < until)) {
        // Asked before looking at the queue: a task stops counting only after posting its
        // completion, so "no work and nothing queued" means that nothing more is coming.
        const bool working = _textureLoader && _textureLoader->hasWork();
        if (_textureCompletions.runNext()) {
            ++delivered;
            continue;
        }
        if (!working) return;
        if (_textureLoader->waitForOne(virtualTime ? steady_clock::now() + kVirtualWaitLimit : until))
            continue;
        if (virtualTime) {
            STAGE_LOG(
                LogLevel::Warning,
                "Engine: a picture has taken over %lld s to load; its completion comes in a later frame",
                static_cast<long long>(kVirtualWaitLimit.count()));
        }
        return;
    }
}

void Engine::idleUntil(std::chrono::steady_clock::time_point nextFrame) {
    if (!clock().isVirtual()) awaitTextureCompletions(_textureCompletions.runPending(), SIZE_MAX, nextFrame);
    std::this_thread::sleep_until(nextFrame);
}

bool Engine::launchApplication(Application& app) {
    assert((_application == nullptr || _application == &app) &&
           "launchApplication: another application is running; close it first (closeApplication)");
    _application = &app;
    if (app.onLaunch()) return true;
    STAGE_LOG(LogLevel::Error, "Engine: the application could not launch");
    _application = nullptr;
    return false;
}

void Engine::closeApplication() {
    _application = nullptr;
    _inBackground = false;
    _animating = true;
}

void Engine::enterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    STAGE_LOG(LogLevel::Info, "Engine: the app went to the background");
    if (_application != nullptr) _application->onBackground();
}

void Engine::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    STAGE_LOG(LogLevel::Info, "Engine: the app came back to the foreground");
    if (_application != nullptr) _application->onForeground();
}

float Engine::stepFrame() {
    if (!_animating) return 0.0f;
    const auto frameBegan = std::chrono::steady_clock::now();
    const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(_animationInterval));
    clock().beginFrame(interval);
    const auto now = clock().now();
    const float dt = std::chrono::duration<float>(now - _lastFrameTime).count();
    _lastFrameTime = now;

    // The order of a frame. The game's timer relies on its callbacks (posted during the updates)
    // running after every update of the same frame; keep it.
    // 1. scheduled updates (the game's per-frame update among them)
    _scheduler.update(dt);
    // 2. the timed actions of the nodes on stage
    _actionManager.update(dt);
    // 3. a scene change under way (the swap at full black runs exits and enters)
    if (_transition) {
        _transition->step(dt);
        if (_transition->isFinished()) {
            retireTransition();
            _eventDispatcher.setRoot(_runningScene);
        }
    }
    // 4. functions posted to the main thread (timer callbacks, worker completions)
    mainThreadQueue().runPending();
    // 5. texture completions, as they arrive within the frame's spare time
    deliverTextureCompletions(frameBegan);
    // 6. deferred releases: the one point where unowned objects are freed
    AutoreleasePool::instance().drain();
    ++_frameCount;
    return dt;
}

void Engine::setRunningScene(Scene* scene) {
    if (scene != nullptr) scene->retain();
    // Deferred: the old scene may be the caller's own parent.
    if (_runningScene != nullptr) _runningScene->autorelease();
    _runningScene = scene;
}

void Engine::retireTransition() {
    for (Scene* scene : {_transition->getOutgoing(), _transition->getIncoming()}) {
        // The outgoing scene was let go at the swap.
        if (scene == nullptr) continue;
        scene->retain();
        scene->autorelease();
    }
    _transition.reset();
}

void Engine::dropTransition() {
    if (!_transition) return;
    if (!_transition->hasSwapped()) _transition->getOutgoing()->exitTree();
    retireTransition();
}

void Engine::runWithScene(Scene* scene) {
    assert(scene != nullptr && "runWithScene(nullptr): create the scene first and check that it was made");
    dropTransition();
    if (scene == _runningScene && scene->isRunning()) return;
    if (_runningScene != nullptr) _runningScene->exitTree();
    setRunningScene(scene);
    scene->enterTree();
    _eventDispatcher.setRoot(scene);
}

void Engine::replaceScene(Scene* scene) {
    assert(scene != nullptr && "replaceScene(nullptr): create the scene first and check that it was made");
    if (_runningScene == nullptr) {
        runWithScene(scene);
        return;
    }
    if (scene == _runningScene) {
        STAGE_LOG(LogLevel::Warning, "Engine: replaceScene with the scene already running is ignored");
        return;
    }
    if (_transition && !_transition->hasSwapped()) {
        _transition->setIncoming(scene);
    } else {
        // The scene on stage now: the running one, or the one a finished half of a fade let in.
        Scene* onStage = _transition ? _transition->getIncoming() : _runningScene;
        const float darkness = _transition ? _transition->getDarkness() : 0.0f;
        auto next = std::make_unique<TransitionFade>(onStage, scene, kSceneFadeSeconds, darkness);
        if (_transition) retireTransition();
        _transition = std::move(next);
    }
    setRunningScene(scene);
    _eventDispatcher.setRoot(nullptr);
}

void Engine::endScene() {
    dropTransition();
    if (_runningScene != nullptr) _runningScene->exitTree();
    setRunningScene(nullptr);
    _eventDispatcher.setRoot(nullptr);
}

void Engine::drawScene(DrawList& list) const {
    if (_transition) {
        _transition->visit(list);
    } else if (_runningScene != nullptr) {
        _runningScene->visit(list, AffineTransform::identity());
    }
}

}  // namespace stage
