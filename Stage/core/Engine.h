#pragma once

#include <chrono>
#include <memory>

#include "Stage/actions/ActionManager.h"
#include "Stage/core/Clock.h"
#include "Stage/core/MainThread.h"
#include "Stage/core/MainThreadQueue.h"
#include "Stage/core/Random.h"
#include "Stage/core/Scheduler.h"
#include "Stage/core/TaskPool.h"
#include "Stage/core/View.h"
#include "Stage/input/EventDispatcher.h"

namespace stage {

class Application;
class DrawList;
struct Platform;
class Scene;
class TransitionFade;

/// The frame loop and the services every frame needs. One instance per process, reached through
/// `Engine::instance()`; a backend drives it by calling `stepFrame()` once per frame and drawing
/// with `drawScene()` after it.
///
/// Exactly one scene is on stage at a time. A scene change with a fade swaps the scenes at full
/// black: the outgoing scene exits (children first), then the incoming one enters (parent first).
/// While a fade runs, no touch or key reaches any node.
class Engine {
public:
    /// Length of the fade through black of `replaceScene`.
    static constexpr float kSceneFadeSeconds = 0.3f;

    static Engine& instance();
    ~Engine();

    /// Puts a backend's parts in their services, in this order: the clock (the next frame's dt
    /// counts from now), the screen density, the picture decoder, the font rasterizer, the
    /// keyboard driver, the audio driver, the URL opener, the ads backend, the vibration driver.
    /// One platform at a time: `uninstall` the one in place first.
    void install(Platform platform);
    /// Takes every part out again, in the reverse order: the vibrations, the ads kit (stopped), the
    /// URL opener, the sound (every sound ends, the cache empties), the keyboard, fonts, pictures
    /// (cached textures stay), the density back to 160 and a fresh steady clock. Nothing happens
    /// without a platform in place.
    void uninstall();
    bool hasPlatform() const { return _platformInstalled; }

    /// The platform's clock: the steady clock on the desktop and when none is installed, a virtual
    /// one in headless runs.
    Clock& clock() { return MainThread::clock(); }

    Scheduler& scheduler() { return _scheduler; }
    /// The running actions of every node; stepped after the scheduled updates.
    ActionManager& actionManager() { return _actionManager; }
    MainThreadQueue& mainThreadQueue() { return MainThread::queue(); }
    /// The general worker (sound preloading and other slow jobs); its thread starts on first use.
    TaskPool& taskPool();
    /// The worker that decodes pictures for asynchronous texture loads; started on first use. Its
    /// completions go to `textureCompletions()`.
    TaskPool& textureLoader();
    /// The texture cache's answers to asynchronous loads. Each frame runs them after the main-thread
    /// queue: those that have arrived, then, while the texture loader works, each one as it arrives
    /// within the frame's spare time (`kTextureSpareShare` of the frame interval from the frame's
    /// start). In virtual time decoding takes no time at all, so the spare time is counted in
    /// pictures instead (`textureCompletionBudget`), each waited for: a headless run delivers every
    /// completion on the same frame every time. A backend that waits for its next frame itself
    /// waits through `idleUntil`, which delivers them too.
    MainThreadQueue& textureCompletions() { return _textureCompletions; }
    /// The share of a frame interval that texture completions may fill; the rest is left for drawing.
    static constexpr double kTextureSpareShare = 0.75;
    /// What one picture is taken to cost in virtual time: about what the game's pictures take to
    /// decode on a desktop.
    static constexpr std::chrono::microseconds kVirtualPictureCost{2500};
    /// A real-time limit on each wait in virtual time, so that a decode that never ends cannot
    /// hang the frame: after it the completion comes in a later frame (one warning line).
    static constexpr std::chrono::seconds kVirtualWaitLimit{5};
    /// Texture completions per frame in virtual time: the spare time over `kVirtualPictureCost`,
    /// at least 1 (5 at 60 frames/s), unless set.
    int textureCompletionBudget() const;
    /// Sets the completions per frame in virtual time (a run that shows a slower device, or one
    /// step of a loading screen at a time); 0 goes back to the spare time's count.
    void setTextureCompletionBudget(int perFrame) { _textureCompletionBudget = perFrame; }
    /// The process's random device, the same as `stage::random()`.
    RandomDevice& random() { return stage::random(); }
    /// The window and the design resolution.
    View& view() { return _view; }
    /// Touch and key listeners; backends feed it native events.
    EventDispatcher& eventDispatcher() { return _eventDispatcher; }

    /// Puts `scene` on stage at once (retained), ending any scene change under way; the scene on
    /// stage before, if any, exits first.
    void runWithScene(Scene* scene);
    /// Changes to `scene` (retained) with a fade through black of `kSceneFadeSeconds`. From this
    /// call on, `getRunningScene()` is the new scene, although it enters only at full black. A
    /// change asked for during a fade reuses it: before the swap the newer scene simply takes the
    /// place of the one waiting; after it, a new fade starts from the current darkness. With no
    /// scene on stage this is `runWithScene`.
    void replaceScene(Scene* scene);
    /// The scene the game is on, or is changing to; nullptr before the first scene.
    Scene* getRunningScene() const { return _runningScene; }
    bool isSceneChanging() const { return _transition != nullptr; }
    /// The fade under way, or nullptr.
    const TransitionFade* getSceneTransition() const { return _transition.get(); }
    /// Takes every scene off stage (they exit) and lets them go at the end of the frame.
    void endScene();
    /// Appends the frame's picture: the scene shown and, during a change, the black cover.
    void drawScene(DrawList& list) const;

    /// The frame-statistics overlay; off unless a backend is asked to show it.
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    /// Seconds between frames; 1/60 unless the game sets another.
    float animationInterval() const { return _animationInterval; }
    void setAnimationInterval(float seconds) { _animationInterval = seconds; }

    /// Stopping the loop makes `stepFrame` do nothing until `startAnimation`; the clock runs on.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    /// Makes `app` (owned by the caller, alive until `closeApplication` or its destructor) the
    /// running application, then calls its `onLaunch` and returns the answer. An application that
    /// cannot launch is not left running. Backends call it after `onBeforeViewCreated`; one
    /// application at a time.
    bool launchApplication(Application& app);
    /// The running application, or nullptr.
    Application* application() const { return _application; }
    /// The backend is closing: the application gets no more hooks, and the engine is in the
    /// foreground with its loop running, as the next application expects it.
    void closeApplication();

    /// Called by the backend when the app leaves the screen: the running application's
    /// `onBackground` (whose default stops the frame loop and pauses all audio). A second call
    /// before `enterForeground` changes nothing, so a backend may report both minimising and
    /// losing focus. With no application running only the switch moves.
    void enterBackground();
    /// Called by the backend when the app returns: the running application's `onForeground`.
    /// Changes nothing unless the app is in the background.
    void enterForeground();
    bool isInBackground() const { return _inBackground; }

    /// Runs one frame. Returns the dt the frame's updates saw, 0 when the loop is stopped.
    float stepFrame();
    uint64_t frameCount() const { return _frameCount; }
    /// Waits until `nextFrame` after a frame has been drawn and shown, delivering texture
    /// completions as they arrive meanwhile (on a real clock; in virtual time it only waits). A
    /// chain of loads whose next request waits for the last completion, as the loading screen's,
    /// then keeps the texture loader busy between frames as well as within them. A completion that
    /// arrives just before `nextFrame` may end the wait a little late, as within a frame.
    void idleUntil(std::chrono::steady_clock::time_point nextFrame);
    /// The clock's time at the start of the frame running now (or the last one): a frame's dt is
    /// the difference from the one before, to the nanosecond.
    std::chrono::nanoseconds frameTime() const { return _lastFrameTime; }

private:
    Engine();
    /// Ends a fade at once; the outgoing scene exits if it had not yet.
    void dropTransition();
    /// Lets the fade go; its scenes are freed, if nobody else holds them, at the end of the frame.
    void retireTransition();
    void setRunningScene(Scene* scene);
    void setClock(std::unique_ptr<Clock> clock);
    /// Frame step 5 (see `textureCompletions`); `frameBegan` is the real time the frame started.
    void deliverTextureCompletions(std::chrono::steady_clock::time_point frameBegan);
    /// Runs texture completions as they arrive while the texture loader works, until `budget` of
    /// them (counting the `delivered` ones) have run or, on a real clock, until `until`.
    void awaitTextureCompletions(size_t delivered, size_t budget,
                                 std::chrono::steady_clock::time_point until);

    std::chrono::nanoseconds _lastFrameTime{0};
    Scheduler _scheduler;
    ActionManager _actionManager;
    std::unique_ptr<TaskPool> _taskPool;
    MainThreadQueue _textureCompletions;
    int _textureCompletionBudget = 0;
    std::unique_ptr<TaskPool> _textureLoader;
    View _view;
    EventDispatcher _eventDispatcher;
    Scene* _runningScene = nullptr;
    std::unique_ptr<TransitionFade> _transition;
    bool _displayStats = false;
    float _animationInterval = 1.0f / 60.0f;
    bool _animating = true;
    uint64_t _frameCount = 0;
    bool _platformInstalled = false;
    Application* _application = nullptr;
    bool _inBackground = false;
};

}  // namespace stage
