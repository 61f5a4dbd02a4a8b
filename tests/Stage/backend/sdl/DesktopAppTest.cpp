/*
 * Drives a real desktop window and its loop with SDL events the tests push themselves, then checks
 * what the engine, the view and the audio make of them. Most tests use the app the fixture opened;
 * those of the static run close it first, because run opens a window of its own. A pushed event
 * waits in SDL's queue until a pump or a loop pass takes it, so its effects are checked only after
 * one. The logs of hooks and touches are compared whole, so a step too many fails as surely as a
 * missing one.
 */
#include <functional>
#include <string>
#include <vector>

#include "Stage/audio/AudioEngine.h"
#include "Stage/core/Application.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/core/SteadyClock.h"
#include "Stage/host/UrlOpener.h"
#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/io/FileUtils.h"
#include "Stage/scene/Scene.h"
#include "tests/Stage/backend/sdl/DesktopAppFixture.h"

namespace stage {
namespace {

const std::string kMusic = std::string(VANTOR_RESOURCE_DIR) + "/sound/VantorA.mp3";

/// An application with the base class's hooks that writes each one down, and whose launch runs
/// whatever the test gives it.
class RecordingApp : public Application {
public:
    // Hands over what `attributes` holds at this moment, so a test has to fill it before the run
    // starts.
    void onBeforeViewCreated() override {
        log.push_back("before view");
        Engine::instance().view().setContextAttributes(attributes);
    }
    // With no `launch` set the launch succeeds; calling an empty std::function would throw.
    bool onLaunch() override {
        log.push_back("launch");
        return launch ? launch() : true;
    }
    void onBackground() override {
        log.push_back("background");
        Application::onBackground();
    }
    void onForeground() override {
        log.push_back("foreground");
        Application::onForeground();
    }

    ContextAttributes attributes;
    std::function<bool()> launch;
    std::vector<std::string> log;
};

class DesktopAppTest : public DesktopAppFixture {
protected:
    /// A running scene that claims every touch and logs its phases.
    void runLoggingScene() {
        Scene* scene = Scene::create();
        engine().runWithScene(scene);
        auto* listener = EventListenerTouchOneByOne::create();
        // The comma expression logs first and then yields true, the answer that claims the touch.
        listener->onTouchBegan = [this](const Touch&) { return touches.push_back("began"), true; };
        listener->onTouchEnded = [this](const Touch&) { touches.push_back("ended"); };
        listener->onTouchCancelled = [this](const Touch&) { touches.push_back("cancelled"); };
        engine().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    }

    std::vector<std::string> touches;
};

TEST_F(DesktopAppTest, SavedDataGoesToThePreferenceFolder) {
    // The fixture sets XDG_DATA_HOME before it opens the app, which puts this path in the scratch
    // folder. The strings must match exactly, so a trailing slash would fail.
    EXPECT_EQ(FileUtils::instance().writablePath(), (dataHome_ / "vantor" / "vantor").string());
    EXPECT_TRUE(std::filesystem::is_directory(dataHome_ / "vantor" / "vantor"));
}

TEST_F(DesktopAppTest, OpensAPortraitWindowAndTheViewTakesItsDrawableSize) {
    const Size window = app_->window().windowSize();
    // Checks 9:16 by cross-multiplying, which needs no rounded division: 360 x 640 gives 5760 on
    // both sides.
    EXPECT_EQ(window.width * 16, window.height * 9) << window.width << " x " << window.height;
    EXPECT_EQ(engine().view().getFrameSize(), app_->window().drawableSize());
    EXPECT_TRUE(engine().isAnimating());
    EXPECT_TRUE(UrlOpener::instance().hasHandler()) << "URLs go to the system's opener";
}

// A phone's browser may start the page in landscape or turn into it later: both must give the
// portrait layout in the middle, with bars beside it.
TEST_F(DesktopAppTest, AWindowThatStartsInLandscapeIsLaidOutAsIfUpright) {
    stage::WindowSettings landscape;
    landscape.width = 640;
    landscape.height = 360;
    openApp(landscape);
    const Size drawable = app_->window().drawableSize();
    ASSERT_GT(drawable.width, drawable.height) << "the window manager gave no landscape window";
    // Width and height change places: a 640 x 360 drawable is laid out as a 360 x 640 frame.
    EXPECT_EQ(engine().view().getFrameSize(), Size(drawable.height, drawable.width));
    const Letterbox box = app_->letterbox();
    EXPECT_LT(box.viewport().width, box.viewport().height) << "the visible area is portrait";
    EXPECT_EQ(box.viewport().height, static_cast<int>(drawable.height));
    // The viewport sits on whole pixels, so the exact centre may be half a pixel off: 203 wide in
    // 640 would centre at 218.5.
    EXPECT_NEAR(box.viewport().x, (drawable.width - box.viewport().width) / 2.0f, 1.0f) << "centred";
}

TEST_F(DesktopAppTest, FramesRunInRealTimeEvenAfterAHeadlessRun) {
    app_.reset();
    {
        // Lives only in this block, so it has let go of the engine before the desktop app opens
        // again.
        NullPlatform headless;
        engine().stepFrame();
    }
    openApp(WindowSettings{});
    // A failed ASSERT inside openApp returns only from openApp, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(dynamic_cast<SteadyClock*>(&engine().clock()), nullptr);
}

TEST_F(DesktopAppTest, LeavingTheWindowSendsTheGameToTheBackgroundAndBack) {
    struct Case {
        const char* what;
        std::vector<Uint8> away;
        std::vector<Uint8> back;
    };
    const Case cases[] = {
        {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED}, {SDL_WINDOWEVENT_RESTORED}},
        {"focus lost and gained", {SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_FOCUS_GAINED}},
        {"hidden and shown", {SDL_WINDOWEVENT_HIDDEN}, {SDL_WINDOWEVENT_SHOWN}},
        {"focus lost, then minimised: one trip",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED},
         {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}},
    };
    RecordingApp app;
    ASSERT_TRUE(engine().launchApplication(app));
    runLoggingScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        touches.clear();
        // Drops what the launch or the case before logged, leaving just this trip to compare.
        app.log.clear();
        // Looped, so the music cannot end by itself and be mistaken for one that was paused or
        // stopped.
        const int music = AudioEngine::instance().play2d(kMusic, true);
        ASSERT_NE(music, AudioEngine::kInvalidId);
        pushMouse(SDL_MOUSEBUTTONDOWN, Vec2(360, 640));
        // Delivers the press at the centre of the 720 x 1280 design. No release follows, so a
        // touch is still open when the window is left.
        ASSERT_TRUE(app_->runOnce());

        // The whole trip is queued before the one pump, so the case with two events has both
        // handled together.
        for (Uint8 event : c.away) pushWindowEvent(event);
        ASSERT_TRUE(app_->pumpEvents());
        EXPECT_TRUE(app_->isInBackground());
        EXPECT_FALSE(engine().isAnimating());
        EXPECT_EQ(AudioEngine::instance().getState(music), AudioState::Paused);
        EXPECT_EQ(touches, (std::vector<std::string>{"began", "cancelled"}))
            << "the finger left with the user";
        // Read once the game is away: the pass in the background must leave it alone, and the
        // first pass after the return must add exactly one.
        const uint64_t frames = engine().frameCount();
        ASSERT_TRUE(app_->runOnce());
        EXPECT_EQ(engine().frameCount(), frames) << "no frame runs in the background";

        for (Uint8 event : c.back) pushWindowEvent(event);
        ASSERT_TRUE(app_->runOnce());
        EXPECT_FALSE(app_->isInBackground());
        EXPECT_TRUE(engine().isAnimating());
        EXPECT_EQ(AudioEngine::instance().getState(music), AudioState::Playing);
        EXPECT_EQ(engine().frameCount(), frames + 1);
        EXPECT_EQ(app.log, (std::vector<std::string>{"background", "foreground"})) << "one trip each way";
        // Otherwise the looping sound would play on into the next case.
        AudioEngine::instance().stop(music);
    }
}

TEST_F(DesktopAppTest, ClosingTheWindowEndsTheLoopTheSceneAndTheSound) {
    runLoggingScene();
    const int music = AudioEngine::instance().play2d(kMusic, true);
    ASSERT_TRUE(app_->runOnce());
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // The pass that takes the close event already reports the end.
    EXPECT_FALSE(app_->runOnce());
    EXPECT_TRUE(app_->isClosed());
    EXPECT_FALSE(app_->runOnce()) << "stays closed";
    // The app object still exists here, so the closing itself, not the destructor, has to have
    // ended the scene and the sound.
    EXPECT_EQ(engine().getRunningScene(), nullptr);
    EXPECT_EQ(AudioEngine::instance().getState(music), AudioState::None);
    EXPECT_EQ(AudioEngine::instance().play2d(kMusic), AudioEngine::kInvalidId)
        << "the sound device is closed";
    EXPECT_FALSE(UrlOpener::instance().hasHandler()) << "nothing is left to open URLs with";
}

TEST_F(DesktopAppTest, RunAsksForTheSurfaceOpensTheWindowLaunchesAndLoopsUntilClosed) {
    app_.reset();
    RecordingApp app;
    // Only what every driver gives, so the window opens wherever the tests run.
    app.attributes = ContextAttributes{8, 8, 8, 8, 16, 0, 0};
    uint64_t launchFrame = 0;
    // These checks run inside the launch because run lets the application go before it returns.
    app.launch = [&] {
        launchFrame = engine().frameCount();
        EXPECT_EQ(engine().view().getContextAttributes(), app.attributes);
        EXPECT_EQ(engine().application(), &app);
        SDL_Event quit{};
        // Without a queued quit the loop would go on and run would not return.
        quit.type = SDL_QUIT;
        EXPECT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
        return true;
    };
    EXPECT_EQ(DesktopApp::run(app, DesktopSettings{WindowSettings{}, "dummy"}), 0);
    EXPECT_EQ(app.log, (std::vector<std::string>{"before view", "launch"}));
    EXPECT_EQ(engine().frameCount(), launchFrame) << "the quit queued at launch ends the loop before a frame";
    EXPECT_EQ(engine().application(), nullptr) << "the closed window lets the application go";
    // The engine's view outlives this test, so the attributes are put back to their defaults for
    // the next window opened in this process.
    engine().view().setContextAttributes({});
}

TEST_F(DesktopAppTest, RunReturnsOneWhenTheApplicationCannotLaunch) {
    app_.reset();
    RecordingApp app;
    // No quit is queued here, so run has to return because of the refusal alone, without relying
    // on the loop to end.
    app.launch = [] { return false; };
    EXPECT_EQ(DesktopApp::run(app, DesktopSettings{WindowSettings{}, "dummy"}), 1);
    EXPECT_EQ(engine().application(), nullptr);
}

}  // namespace
}  // namespace stage
