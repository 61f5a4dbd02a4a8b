/*
 * Launches the whole game on a headless backend and checks what start-up creates, how a frame runs
 * through the services, and how stored settings, window shape and background state affect it. The
 * services are globals that outlive a test body, so each `launch` has to be matched by a `quit`,
 * which `TearDown` also calls. Time is virtual: it moves when a test steps frames or advances the
 * clock. Sound and image loading still runs on worker threads, so tests that depend on it must
 * wait for those workers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/AnimationMgr.h"
#include "Engine/Layer/LayerMgr.h"
#include "Engine/Localization/LocalizedString.h"
#include "Engine/Platforms/PlatformUtils.h"
#include "Engine/Screen/BaseLayer.h"
#include "Engine/Sound/GameSound.h"
#include "Engine/Sound/SoundMgr.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Message/HandlerMessage.h"
#include "Framework/Message/Subject.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Game/Controller/GameInput.h"
#include "Model/GameIds.h"
#include "Model/Utility.h"
#include "Model/World.h"
#include "Shell/AppLauncher.h"
#include "Shell/GameClient.h"
#include "Shell/GameEngine.h"
#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/core/Engine.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/host/Device.h"
#include "Stage/host/HostBridge.h"
#include "Stage/io/FileUtils.h"
#include "Stage/io/KeyValueStore.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

// Key of the settings record, a JSON text. Tests write it before a launch to play a returning
// user, and read it back afterwards.
const char* const kRecordKey = "user_data_vantor";

/// A main screen that writes down, with the engine's frame number, each per-frame call it gets and
/// each UI event the game model sends it, in the order they come.
class ProbeScreen : public BaseLayer {
public:
    struct Call {
        bool isFrame;  ///< the per-frame relay; else a UI event
        // Stays 0 for the per-frame relay, so `isFrame` has to be read first.
        int event;
        // Calls with the same number belong to the same frame; the order test groups by it.
        uint64_t frame;
        // The game timer as it stood during the call, which shows whether the timer had ticked
        // before it.
        long double timer;
    };
    void update(float dt) override {
        BaseLayer::update(dt);
        calls.push_back({true, 0, stage::Engine::instance().frameCount(), g_timer->t()});
    }
    void updateUI(int event, Payload data) override {
        BaseLayer::updateUI(event, data);
        calls.push_back({false, event, stage::Engine::instance().frameCount(), g_timer->t()});
    }
    std::vector<Call> calls;
};

/// The real game launched through `AppLauncher` on the headless backend, in virtual time, with its
/// settings record in a data folder of the test's own. `quit` puts the process back as it was
/// before the launch, so one test can run the app a second time on the same folder.
class AppLauncherTest : public ::testing::Test {
protected:
    // A launch adds its own search paths to the process-wide list, so the list is kept here for
    // `quit` to put back.
    void SetUp() override { savedSearchPaths_ = stage::FileUtils::instance().searchPaths(); }
    // Safe to run after a test that has already quit, since `quit` returns at once without a
    // backend. The language method is registered with a process-wide bridge and would otherwise
    // answer in later tests too.
    void TearDown() override {
        quit();
        stage::HostBridge::instance().unregisterStaticMethod(PlatformUtils::kClassName, "getSystemLanguage",
                                                             "()Ljava/lang/String;");
    }

    /// A fresh run of the app: the store is read again from the folder, as a new process reads it.
    bool launch(stage::Size window = stage::Size(720, 1280)) {
        backend_ = std::make_unique<stage::HeadlessBackend>(window);
        // Made anew at each launch on the same file, so what one run saved reaches the next
        // through the folder and not through memory.
        store_ = std::make_unique<stage::KeyValueStore>(folder_.file("store.json"));
        // The launcher gets a plain pointer to the store, which must therefore exist first and be
        // destroyed after it.
        launcher_ = std::make_unique<AppLauncher>(store_.get());
        return backend_->launch(*launcher_);
    }
    void quit() {
        // Makes a second call harmless, as when a test quits by itself and `TearDown` follows.
        if (!backend_) return;
        // The scene is ended and given a frame to go while the services still exist; only then are
        // they released. The launcher goes before the backend and the store, because it was handed
        // a pointer to the latter.
        stage::Engine::instance().endScene();
        backend_->stepFrames(1);
        GameEngine::release();
        LocalizedString::unload();
        launcher_.reset();
        backend_.reset();
        store_.reset();
        stage::FileUtils::instance().setSearchPaths(savedSearchPaths_);
        stage::Device::instance().setKeepScreenOn(false);
    }
    static stage::Engine& engine() { return stage::Engine::instance(); }

    /// Runs frames until the loading screen has preloaded the sounds (the preload jobs run on the
    /// task pool's worker, the images on the texture loader's), at most `seconds` of virtual time.
    void runUntilSoundsPreloaded(int seconds) {
        // Each round steps six frames and then waits for both workers, so the result does not hang
        // on how fast the threads run in real time. With `seconds` at 10 the loop gives up after
        // 600 frames, or 100 rounds. It ends early once ten sounds are loaded.
        for (int frame = 0; frame < seconds * 60 && g_soundMgr->preloadedCount() < 10; frame += 6) {
            backend_->stepFrames(6);
            engine().taskPool().waitIdle();
            engine().textureLoader().waitIdle();
        }
        // One more frame, so that what follows the last preloaded sound can happen before the
        // caller checks it.
        backend_->stepFrames(1);
    }

    // Declared first and so destroyed last, after the store and the backend that may use its
    // files.
    TempFolder folder_;
    std::unique_ptr<stage::HeadlessBackend> backend_;
    std::unique_ptr<stage::KeyValueStore> store_;
    std::unique_ptr<AppLauncher> launcher_;
    std::vector<std::string> savedSearchPaths_;
};

TEST_F(AppLauncherTest, LaunchCreatesTheServicesInOrderAndStartsTheLogo) {
    // Has to exist before the launch, or the lines about created services would be missed.
    LogCapture log(stage::LogLevel::Debug);
    ASSERT_TRUE(launch());

    std::vector<std::string> order;
    for (const std::string& line : log.lines()) {
        const size_t at = line.find("start-up: created ");
        // 18 is the length of the marker, trailing space included, so what remains of the line is
        // the bare name of the service.
        if (at != std::string::npos) order.push_back(line.substr(at + 18));
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"g_timer", "g_observers", "g_handlerMsg", "g_soundMgr", "g_gameSound",
                                        "g_layerMgr", "g_userInfo", "g_logic", "g_animationMgr"}));
    EXPECT_TRUE(g_game && g_engine && g_timer && g_observers && g_handlerMsg && g_soundMgr && g_gameSound &&
                g_layerMgr && g_userInfo && g_logic && g_animationMgr);
    EXPECT_TRUE(g_game->isInitialized());
    EXPECT_FALSE(g_animationMgr->getArmatureName("efxLogoStudio").empty());
    // A text that differs from its key shows that the table of that language was loaded; both are
    // checked, whichever language is active.
    EXPECT_NE(LocalizedString::get("VI_BTN_OK"), "VI_BTN_OK");
    EXPECT_NE(LocalizedString::get("EN_BTN_OK"), "EN_BTN_OK");

    // The engine as the launch leaves it.
    EXPECT_EQ(engine().view().getContextAttributes(), (stage::ContextAttributes{8, 8, 8, 8, 24, 8, 0}));
    EXPECT_FLOAT_EQ(engine().animationInterval(), 0.016666668f);
    EXPECT_FALSE(engine().isDisplayStats());
    EXPECT_TRUE(stage::Device::instance().keepScreenOn());
    EXPECT_TRUE(engine().scheduler().isScheduled(g_game.get()));
    const auto& paths = stage::FileUtils::instance().searchPaths();
    // Guards the step back of three from the end below. Only the last three paths are compared, as
    // those before them were there before the launch.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(paths.end() - 3, paths.end()),
              (std::vector<std::string>{"/", "res", "armature"}));
    EXPECT_EQ(g_layerMgr->getMainLayerId(), 1);

    // The logo plays and hands over to the loading screen, which preloads the sounds and starts
    // the music.
    runUntilSoundsPreloaded(10);
    // At least 2, not exactly 2, because the loading screen may already have handed over by the
    // time the sounds are in.
    EXPECT_GE(g_layerMgr->getMainLayerId(), 2);
    EXPECT_EQ(g_soundMgr->preloadedCount(), 10);
    // -1 stands for no music.
    EXPECT_NE(g_soundMgr->musicId(), -1);
}

TEST_F(AppLauncherTest, ASecondLaunchCreatesNothingTwiceAndStartsTheLogoAgain) {
    ASSERT_TRUE(launch());
    // Addresses of the globals, in the same order as in `after`, so that a failure can name the
    // one that changed by its index.
    const void* before[] = {g_game.get(),       g_engine.get(),   g_timer.get(),       g_observers.get(),
                            g_handlerMsg.get(), g_soundMgr.get(), g_gameSound.get(),   g_layerMgr.get(),
                            g_userInfo.get(),   g_logic.get(),    g_animationMgr.get()};
    backend_->stepFrames(10);
    // Read before the second launch, so the difference at the end would also show a timer that had
    // been set back.
    const long double timeBefore = g_timer->t();

    LogCapture log(stage::LogLevel::Debug);
    // Both ways in are repeated, the launcher's and the game client's own; neither may create a
    // service again, yet the logo must come back as main layer 1.
    ASSERT_TRUE(launcher_->onLaunch());
    ASSERT_TRUE(g_game->launch());
    const void* after[] = {g_game.get(),       g_engine.get(),   g_timer.get(),       g_observers.get(),
                           g_handlerMsg.get(), g_soundMgr.get(), g_gameSound.get(),   g_layerMgr.get(),
                           g_userInfo.get(),   g_logic.get(),    g_animationMgr.get()};
    for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(after[i], before[i]) << "global #" << i;
    EXPECT_EQ(log.countContaining("start-up: created"), 0);
    EXPECT_EQ(g_layerMgr->getMainLayerId(), 1);
    EXPECT_EQ(stage::FileUtils::instance().searchPaths().size(), savedSearchPaths_.size() + 3)
        << "search paths are not added twice";

    // One frame update per frame still: the timer has seen exactly one frame more.
    backend_->stepFrames(1);
    EXPECT_NEAR(static_cast<double>(g_timer->t() - timeBefore), 1.0 / 60.0, 1e-6);
}

TEST_F(AppLauncherTest, TheFrameUpdateDoesNothingBeforeStartUpAndThenDrivesTheServices) {
    // A client that has not launched touches none of the (missing) services.
    stage::RefPtr<GameClient> idle = GameClient::create();
    idle->update(1.0f / 60.0f);
    EXPECT_FALSE(idle->isInitialized());

    ASSERT_TRUE(launch());
    g_logic->gameStep(GameCommand::INIT);
    g_logic->gameStep(GameCommand::START_GAME);
    // Starting a game brings no piece: the id stays -1 until `NEXT_BRICK` is handled. That makes
    // the piece's arrival proof that the queued message was delivered.
    ASSERT_EQ(g_logic->getLogic().getBrick().id, -1);

    // A message queued now reaches the model in the next frame, through the sink.
    g_handlerMsg->addMessage(GameCommand::NEXT_BRICK);
    const long double t0 = g_timer->t();
    backend_->stepFrames(1);
    EXPECT_NE(g_logic->getLogic().getBrick().id, -1);
    EXPECT_GT(g_timer->t(), t0);

    // Timer callbacks run in the same frame, after the updates.
    bool fired = false;
    g_timer->setTimeout(0, [&] { fired = true; });
    backend_->stepFrames(1);
    EXPECT_TRUE(fired);
}

TEST_F(AppLauncherTest, EachFrameTicksTheTimerThenTheQueueAndTheModelThenTheScreen) {
    ASSERT_TRUE(launch());
    auto* probe = stage::createObject<ProbeScreen>(5);
    ASSERT_NE(probe, nullptr);
    g_layerMgr->replaceScene(probe);
    g_logic->gameStep(GameCommand::INIT);
    g_logic->gameStep(GameCommand::START_GAME);
    // `INIT` and `START_GAME` reach the model directly, outside a frame. Dropping what was
    // recorded so far makes the frame that delivers the queued message the first one on record.
    probe->calls.clear();

    // The first piece comes through the queue; then it falls under the model's loop.
    g_handlerMsg->addMessage(GameCommand::NEXT_BRICK);
    // Pieces enter with the pivot in row 1, so a greater row means a fall. The test for -1 comes
    // first, since without a piece there is no cell to convert.
    const auto fell = [] {
        const int pivot = g_logic->getLogic().getBrick().id;
        return pivot != -1 && Utility::getCoordinates(pivot).row > 1;
    };
    int frames = 0;
    // Stops right after the frame in which the piece fell, so that the last recorded frame is the
    // one with the fall. A row takes about 60 frames at level 1; the limit of 600 only ends a run
    // in which nothing moves.
    for (; frames < 600 && !fell(); ++frames) backend_->stepFrames(1);
    ASSERT_LT(frames, 600) << "the piece never fell";
    ASSERT_FALSE(probe->calls.empty());

    const uint64_t first = probe->calls.front().frame;
    const uint64_t last = probe->calls.back().frame;
    bool sawSpawn = false, sawFall = false;
    for (uint64_t frame = first; frame <= last; ++frame) {
        std::vector<ProbeScreen::Call> calls;
        for (const auto& call : probe->calls)
            if (call.frame == frame) calls.push_back(call);
        // The screen is updated once per frame, so even a frame without events must have left one
        // call.
        ASSERT_FALSE(calls.empty()) << "frame " << frame;
        // Whatever the queue or the model sent in a frame came before the screen's own update.
        EXPECT_TRUE(calls.back().isFrame) << "frame " << frame;
        // Exactly one relay, and by the check above it is the last call: so each event of the
        // frame came before it.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.isFrame; }), 1);
        // The timer had already ticked: every call of the frame saw the same, newer time.
        for (const auto& call : calls) EXPECT_EQ(call.timer, calls.back().timer);
        if (frame > first) {
            // Searches from the end to find the previous frame's last call. It is always found, as
            // the round before has already checked that its frame has calls.
            const auto before = std::find_if(probe->calls.rbegin(), probe->calls.rend(),
                                             [&](const auto& c) { return c.frame == frame - 1; });
            EXPECT_GT(calls.back().timer, before->timer);
        }
        // One call is the screen's own update; more than one means that the queue or the model
        // sent something as well.
        const bool events = calls.size() > 1;
        if (frame == first) sawSpawn = events;
        if (frame == last) sawFall = events;
    }
    EXPECT_TRUE(sawSpawn)
        << "the queued message spawned the piece in the first frame, before the screen's update";
    EXPECT_TRUE(sawFall) << "the model's loop moved the piece in the last frame, before the screen's update";
}

TEST_F(AppLauncherTest, TheFirstRunStoresTheSystemLanguageAndAStoredOneIsKept) {
    // `languageGame` is 0 for Vietnamese and 1 for English. A null `stored` means a first run and
    // a null `locale` a platform that gives no answer, which ends in English.
    const struct {
        const char* what;
        const char* stored;
        const char* locale;
        int language;
    } cases[] = {
        {"first run, no platform answer", nullptr, nullptr, 1},
        {"first run on a Vietnamese system", nullptr, "vi_VN", 0},
        {"first run on an English system", nullptr, "en_US", 1},
        {"Vietnamese stored, English system", R"({"languageGame":0})", "en_US", 0},
        {"English stored, Vietnamese system", R"({"languageGame":1})", "vi_VN", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so the record of the case before must go, or no later case
        // would be a first run.
        std::filesystem::remove(folder_.file("store.json"));
        if (c.stored) stage::KeyValueStore(folder_.file("store.json")).setString(kRecordKey, c.stored);
        auto& bridge = stage::HostBridge::instance();
        // Takes away the answer registered by the case before, which the bridge would otherwise
        // still give.
        bridge.unregisterStaticMethod(PlatformUtils::kClassName, "getSystemLanguage", "()Ljava/lang/String;");
        if (c.locale) {
            const std::string locale = c.locale;
            bridge.registerStaticMethod(
                PlatformUtils::kClassName, "getSystemLanguage", "()Ljava/lang/String;",
                [locale](const stage::HostBridge::Arguments&) { return stage::HostValue(locale); });
        }
        ASSERT_TRUE(launch());
        EXPECT_EQ(g_userInfo->languageGame, c.language);
        // Read through a separate store, so it shows what reached the file and not what the
        // running app holds in memory.
        const std::string record = stage::KeyValueStore(folder_.file("store.json")).getString(kRecordKey);
        if (c.stored) {
            EXPECT_EQ(record, c.stored) << "a stored choice is neither asked again nor saved";
        } else {
            EXPECT_EQ(record, g_userInfo->toJson()) << "the first stored record carries the language";
        }
        quit();
    }
}

TEST_F(AppLauncherTest, SwitchesSurviveARestartOfTheAppInTheSameDataFolder) {
    ASSERT_TRUE(launch());
    // -1 is off and 1 is on. Vibration is left alone, to show after the restart that saving two
    // switches does not disturb the third.
    g_userInfo->enableSound = -1;
    g_userInfo->enableMusic = -1;
    ASSERT_TRUE(g_userInfo->saveUserData());
    quit();

    ASSERT_TRUE(launch());
    EXPECT_EQ(g_userInfo->enableSound, -1);
    EXPECT_EQ(g_userInfo->enableMusic, -1);
    EXPECT_EQ(g_userInfo->enableVibrate, 1);
    // With music off the loading screen's preload starts no track.
    runUntilSoundsPreloaded(10);
    // Confirms that the preload did finish, so the missing music below comes from the switch and
    // not from a loading screen that had not got that far.
    EXPECT_EQ(g_soundMgr->preloadedCount(), 10);
    EXPECT_EQ(g_soundMgr->musicId(), -1);
}

TEST_F(AppLauncherTest, TheResolutionPolicyFollowsTheWindowsShape) {
    // The design size is 720 x 1280. A window at least that tall in shape keeps the width: 1080 x
    // 2340 gives 1080 / 720 = 1.5 and a design height of 2340 / 1.5 = 1560. The squarer 1536 x
    // 2048 keeps the height: 2048 / 1280 = 1.6 and a design width of 1536 / 1.6 = 960.
    const struct {
        float width, height;
        stage::ResolutionPolicy policy;
        float contentScale;
        float designWidth, designHeight;
    } cases[] = {
        {720, 1280, stage::ResolutionPolicy::FixedWidth, 1.0f, 720, 1280},
        {1080, 2340, stage::ResolutionPolicy::FixedWidth, 1.5f, 720, 1560},
        {1536, 2048, stage::ResolutionPolicy::FixedHeight, 1.6f, 960, 1280},
        {450, 800, stage::ResolutionPolicy::FixedWidth, 0.625f, 720, 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        auto& view = engine().view();
        ASSERT_TRUE(view.setFrameSize(stage::Size(c.width, c.height)));
        // Works from the view's current frame size and needs no launched game, so the cases can
        // run before `launch`.
        AppLauncher::setupResolutionPolicy();
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
        EXPECT_FLOAT_EQ(view.getContentScaleFactor(), c.contentScale);
        EXPECT_NEAR(view.getDesignResolutionSize().width, c.designWidth, 0.01);
        EXPECT_NEAR(view.getDesignResolutionSize().height, c.designHeight, 0.01);
    }
    // The launch applies it to the backend's window.
    ASSERT_TRUE(launch(stage::Size(1536, 2048)));
    EXPECT_EQ(engine().view().getResolutionPolicy(), stage::ResolutionPolicy::FixedHeight);
    EXPECT_FLOAT_EQ(engine().view().getContentScaleFactor(), 1.6f);
}

TEST_F(AppLauncherTest, TheBackgroundStopsFramesAndSoundAndTheForegroundBringsThemBack) {
    ASSERT_TRUE(launch());
    g_gameSound->playMusic();
    const int music = g_soundMgr->musicId();
    ASSERT_NE(music, -1);
    bool fired = false;
    // Due after one second, which the two seconds spent in the background will more than cover.
    g_timer->setTimeout(1.0L, [&] { fired = true; });

    engine().enterBackground();
    EXPECT_FALSE(engine().isAnimating());
    EXPECT_EQ(stage::AudioEngine::instance().getState(music), stage::AudioState::Paused);
    const long double t = g_timer->t();
    // Moves the clock by itself, then steps frames, so a timer that still ran in the background
    // would show it in both the time and the timeout.
    backend_->clock().advance(std::chrono::seconds(2));
    backend_->stepFrames(5);
    EXPECT_EQ(g_timer->t(), t) << "no frame update runs in the background";
    EXPECT_FALSE(fired);

    engine().enterForeground();
    EXPECT_TRUE(engine().isAnimating());
    EXPECT_EQ(stage::AudioEngine::instance().getState(music), stage::AudioState::Playing);
    // A single frame is enough: the timer catches up with the time away in one tick and finds the
    // timeout overdue.
    backend_->stepFrames(1);
    EXPECT_TRUE(fired) << "the time away counts: the timeout came due meanwhile";
}

}  // namespace
