/*
 * Checks how the engine launches an application, passes background and foreground switches on to
 * it and lets it go again. RecordingApp logs its hooks and forwards the switches to the base
 * class, so the tests see both the order of the hooks and the default effect on frames and audio.
 * Each test builds its own headless backend, but the engine and the audio engine are process-wide,
 * so state left in them has to be put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/core/Application.h"
#include "Stage/core/Engine.h"

namespace stage {
namespace {

// The path is joined by literal concatenation, so the macro has to expand to a string literal.
const std::string kTone = VANTOR_TEST_DIR "/Stage/audio/fixtures/tone-1200ms.mp3";

Engine& engine() {
    return Engine::instance();
}
AudioEngine& audio() {
    return AudioEngine::instance();
}

/// An application that writes down each hook with what the engine looked like when it ran, and
/// otherwise keeps the base class's behaviour.
class RecordingApp : public Application {
public:
    // The launch calls this before the engine lists the application as running, hence the expected
    // "running: no". The attributes set here are later read back from the view.
    void onBeforeViewCreated() override {
        log.push_back(std::string("before view, running: ") +
                      (engine().application() == this ? "yes" : "no"));
        engine().view().setContextAttributes(attributes);
    }
    bool onLaunch() override {
        log.push_back(std::string("launch, running: ") + (engine().application() == this ? "yes" : "no"));
        return launches;
    }
    void onBackground() override {
        log.push_back("background");
        // The base call is what stops the frames and pauses the audio; without it the tests of the
        // default behaviour would see no change.
        Application::onBackground();
    }
    void onForeground() override {
        log.push_back("foreground");
        Application::onForeground();
    }

    ContextAttributes attributes{8, 8, 8, 0, 16, 0, 4};
    // Set to false before the launch to make onLaunch refuse, which must fail the whole launch.
    bool launches = true;
    std::vector<std::string> log;
};

/// The real engine and audio engine on the headless backend (recording sound driver, virtual time).
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { backend_ = std::make_unique<HeadlessBackend>(Size(90, 160)); }
    void TearDown() override {
        backend_.reset();
        // The view belongs to the engine and outlasts the backend, so attributes chosen by one
        // test would carry over into the next.
        engine().view().setContextAttributes({});
    }

    std::unique_ptr<HeadlessBackend> backend_;
};

TEST_F(ApplicationTest, LaunchAsksForTheSurfaceFirstThenRunsTheApplication) {
    RecordingApp app;
    EXPECT_TRUE(backend_->launch(app));
    EXPECT_EQ(app.log, (std::vector<std::string>{"before view, running: no", "launch, running: yes"}));
    EXPECT_EQ(engine().application(), &app);
    EXPECT_EQ(engine().view().getContextAttributes(), app.attributes);
}

TEST_F(ApplicationTest, AnApplicationThatCannotLaunchIsNotLeftRunning) {
    RecordingApp app;
    app.launches = false;
    EXPECT_FALSE(backend_->launch(app));
    EXPECT_EQ(engine().application(), nullptr);
    // No hooks reach it afterwards.
    engine().enterBackground();
    engine().enterForeground();
    // The two entries are those of the launch itself, so neither switch added one.
    EXPECT_EQ(app.log.size(), 2u);
}

TEST_F(ApplicationTest, TheDefaultsStopFramesAndPauseAudioUntilTheForeground) {
    RecordingApp app;
    ASSERT_TRUE(backend_->launch(app));
    const int music = audio().play2d(kTone);
    // A second sound from the same file, paused by hand, tells the engine's pause from the game's
    // own: coming back must resume only the first.
    const int pausedByTheGame = audio().play2d(kTone);
    audio().pause(pausedByTheGame);

    engine().enterBackground();
    EXPECT_TRUE(engine().isInBackground());
    EXPECT_FALSE(engine().isAnimating());
    const uint64_t frames = engine().frameCount();
    // Frames are still asked for here, but a stopped engine must not count them.
    backend_->stepFrames(3);
    EXPECT_EQ(engine().frameCount(), frames) << "no frame runs in the background";
    EXPECT_EQ(audio().getState(music), AudioState::Paused);

    engine().enterForeground();
    EXPECT_FALSE(engine().isInBackground());
    EXPECT_TRUE(engine().isAnimating());
    EXPECT_EQ(audio().getState(music), AudioState::Playing);
    EXPECT_EQ(audio().getState(pausedByTheGame), AudioState::Paused) << "the game's own pause holds";
    backend_->stepFrames(1);
    EXPECT_EQ(engine().frameCount(), frames + 1);
}

TEST_F(ApplicationTest, EachSwitchReachesTheApplicationOnceHoweverOftenItIsReported) {
    struct Case {
        const char* what;
        std::vector<const char*> reports;
        std::vector<std::string> hooks;
    };
    // `reports` are the raw calls to the engine and `hooks` the ones that should get through. In
    // the second row bg, bg, fg, fg gives one background and one foreground, because a report of
    // the state already held is dropped.
    const Case cases[] = {
        {"returning without having left", {"fg"}, {}},
        {"minimised and focus lost, then both back", {"bg", "bg", "fg", "fg"}, {"background", "foreground"}},
        {"two trips", {"bg", "fg", "bg", "fg"}, {"background", "foreground", "background", "foreground"}},
        {"left and not back yet", {"bg", "bg"}, {"background"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingApp app;
        ASSERT_TRUE(backend_->launch(app));
        // The launch has logged two entries of its own; only those of the switches are to be
        // compared.
        app.log.clear();
        for (const char* report : c.reports) {
            if (std::string(report) == "bg")
                engine().enterBackground();
            else
                engine().enterForeground();
        }
        EXPECT_EQ(app.log, c.hooks);
        // The last row ends in the background, so the engine is brought back for the next case.
        // This comes after the comparison, since it may log another hook, and the application is
        // closed while the local object still exists.
        engine().enterForeground();
        engine().closeApplication();
    }
}

TEST_F(ApplicationTest, WithNoApplicationRunningOnlyTheSwitchMoves) {
    engine().enterBackground();
    EXPECT_TRUE(engine().isInBackground());
    // Stopping the frames is the work of the application's hook, so with no application only the
    // background flag changes.
    EXPECT_TRUE(engine().isAnimating());
    engine().enterForeground();
    EXPECT_FALSE(engine().isInBackground());
}

TEST_F(ApplicationTest, DestroyingTheApplicationEndsTheAudioEngineAndLetsItGo) {
    auto app = std::make_unique<RecordingApp>();
    ASSERT_TRUE(backend_->launch(*app));
    const int music = audio().play2d(kTone, true);
    ASSERT_EQ(audio().getState(music), AudioState::Playing);
    // There is no explicit close: destruction alone has to end the sounds and clear the engine's
    // pointer, which would otherwise dangle.
    app.reset();
    EXPECT_EQ(audio().getState(music), AudioState::None);
    EXPECT_EQ(engine().application(), nullptr);
    // The engine is usable for the next one.
    engine().enterBackground();
    EXPECT_TRUE(engine().isAnimating());
    engine().enterForeground();
}

TEST_F(ApplicationTest, EndingTheBackendLetsTheApplicationGoInTheForeground) {
    RecordingApp app;
    ASSERT_TRUE(backend_->launch(app));
    engine().enterBackground();
    // Ending the backend while in the background must restore both the flag and the animation
    // without calling onForeground. The reset in TearDown then finds an empty pointer and does
    // nothing.
    backend_.reset();
    EXPECT_EQ(engine().application(), nullptr);
    EXPECT_FALSE(engine().isInBackground());
    EXPECT_TRUE(engine().isAnimating()) << "the next backend starts with its frames running";
    EXPECT_EQ(app.log.back(), "background") << "closing is no trip back to the foreground";
}

}  // namespace
}  // namespace stage
