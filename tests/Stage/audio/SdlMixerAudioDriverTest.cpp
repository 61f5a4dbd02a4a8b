#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/sdl/audio/SdlMixerAudioDriver.h"
#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

const std::string kFixtures = VANTOR_TEST_DIR "/Stage/audio/fixtures/";
const std::string kLong = kFixtures + "tone-1200ms.mp3";
const std::string kShort = kFixtures + "tone-200ms.mp3";

stage::AudioEngine& audio() {
    return stage::AudioEngine::instance();
}

/// Runs the main-thread queue until `done` holds or a generous bound passes; the dummy device
/// plays in real time, so this waits for real, but only as long as the sound lasts.
template <typename Predicate>
bool waitOnMainThread(Predicate done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        stage::Engine::instance().mainThreadQueue().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

/// The mixer on SDL's silent "dummy" device, which every machine has; sounds of `streamFrom` or
/// longer stream.
class DummyDeviceTest : public ::testing::Test {
protected:
    void openDriver(std::chrono::milliseconds streamFrom) {
        auto driver = stage::SdlMixerAudioDriver::open("dummy", streamFrom);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->systemDriverName(), "dummy");
        stage::Platform parts;
        parts.audioDriver = std::move(driver);
        platform_ = std::make_unique<stage::NullPlatform>(std::move(parts));
    }
    void TearDown() override { platform_.reset(); }

    std::unique_ptr<stage::NullPlatform> platform_;
};

/// Both fixture sounds are short by the game's rule, so both are decoded whole.
class SdlMixerAudioDriverTest : public DummyDeviceTest {
protected:
    void SetUp() override { openDriver(stage::SdlMixerAudioDriver::kStreamFrom); }
};

/// The 1.2 s tone streams, the 0.2 s one is decoded whole: the game's music and effects, shorter.
class SdlMixerStreamTest : public DummyDeviceTest {
protected:
    void SetUp() override { openDriver(std::chrono::milliseconds(1000)); }

    /// Records each finish report's id in `finished`.
    void recordEnd(int id) {
        audio().setFinishCallback(id, [this](int ended, const std::string&) {
            finished.push_back(ended);
            finishedOnMainThread = finishedOnMainThread && std::this_thread::get_id() == mainThread;
        });
    }
    /// Runs the main-thread queue for `duration` of real time.
    static void runFor(std::chrono::milliseconds duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        waitOnMainThread([&] { return std::chrono::steady_clock::now() >= until; });
    }

    std::vector<int> finished;
    bool finishedOnMainThread = true;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(SdlMixerAudioDriverTest, PlaysAFileAndDeliversItsEndOnTheMainThread) {
    EXPECT_NEAR(audio().getDuration(kShort), 0.2f, 0.05f);
    std::vector<std::thread::id> finishedOn;
    const int id = audio().play2d(kShort);
    ASSERT_GE(id, 0);
    audio().setFinishCallback(
        id, [&](int, const std::string&) { finishedOn.push_back(std::this_thread::get_id()); });
    EXPECT_EQ(audio().getState(id), stage::AudioState::Playing);

    ASSERT_TRUE(waitOnMainThread([&] { return !finishedOn.empty(); }));
    EXPECT_EQ(finishedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(audio().getState(id), stage::AudioState::None);
}

TEST_F(SdlMixerAudioDriverTest, AStoppedSoundNeverCallsBack) {
    // Both start together; had the short one not been stopped, it would end first.
    std::vector<int> finished;
    const auto record = [&](int id, const std::string&) { finished.push_back(id); };
    const int stopped = audio().play2d(kShort);
    const int played = audio().play2d(kLong);
    audio().setFinishCallback(stopped, record);
    audio().setFinishCallback(played, record);
    audio().stop(stopped);

    ASSERT_TRUE(waitOnMainThread([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{played});
}

TEST(SdlMixerAudioDriver, FallsBackToTheSilentDriverWhenNoDeviceOpens) {
    LogCapture log;
    auto driver = stage::SdlMixerAudioDriver::open("no-such-audio-driver");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->systemDriverName(), "dummy");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("dummy"), std::string::npos) << log.lines()[0];
}

TEST_F(SdlMixerStreamTest, ALongSoundStreamsBesideADecodedEffectAndBothReportTheirEnds) {
    // The stream's length comes from the file's header, not from decoding it.
    EXPECT_NEAR(audio().getDuration(kLong), 1.2f, 0.05f);
    const int music = audio().play2d(kLong, false, 0.5f);
    const int effect = audio().play2d(kShort);
    ASSERT_GE(music, 0);
    ASSERT_GE(effect, 0);
    recordEnd(music);
    recordEnd(effect);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the long sound is not on the music stream";
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the effect should take a channel";
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    ASSERT_TRUE(waitOnMainThread([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished, (std::vector<int>{effect, music}));
    EXPECT_TRUE(finishedOnMainThread);
    EXPECT_EQ(audio().getState(music), stage::AudioState::None);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlMixerStreamTest, APausedStreamHoldsItsPlaceUntilResumed) {
    const int music = audio().play2d(kLong);
    ASSERT_GE(music, 0);
    recordEnd(music);
    audio().pause(music);
    EXPECT_EQ(Mix_PausedMusic(), 1);

    // Longer than the whole sound: had the pause not held, it would have ended meanwhile.
    runFor(std::chrono::milliseconds(1500));
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(audio().getState(music), stage::AudioState::Paused);

    const auto resumed = std::chrono::steady_clock::now();
    audio().resume(music);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    ASSERT_TRUE(waitOnMainThread([&] { return !finished.empty(); }));
    // Nearly all of its 1.2 s were still to play.
    EXPECT_GT(std::chrono::steady_clock::now() - resumed, std::chrono::milliseconds(900));
    EXPECT_EQ(finished, std::vector<int>{music});
}

TEST_F(SdlMixerStreamTest, AStoppedStreamNeverCallsBackAndTheNextOneStreams) {
    for (const bool pausedFirst : {false, true}) {
        SCOPED_TRACE(pausedFirst ? "stopped while paused" : "stopped while playing");
        finished.clear();
        const int stopped = audio().play2d(kLong);
        ASSERT_GE(stopped, 0);
        recordEnd(stopped);
        if (pausedFirst) audio().pause(stopped);
        audio().stop(stopped);
        EXPECT_EQ(audio().getState(stopped), stage::AudioState::None);
        EXPECT_EQ(Mix_PlayingMusic(), 0);

        const int next = audio().play2d(kLong);
        ASSERT_GE(next, 0);
        recordEnd(next);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_PausedMusic(), 0) << "a pause before the stop must not hold the next sound";
        EXPECT_EQ(Mix_Playing(-1), 0);
        ASSERT_TRUE(waitOnMainThread([&] { return !finished.empty(); }));
        EXPECT_EQ(finished, std::vector<int>{next});
    }
}

TEST_F(SdlMixerStreamTest, ALoopingStreamPlaysOnUntilStopped) {
    const int music = audio().play2d(kLong, true);
    ASSERT_GE(music, 0);
    recordEnd(music);
    // Past the end of the first pass and well into the second.
    runFor(std::chrono::milliseconds(2000));
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(audio().getState(music), stage::AudioState::Playing);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    audio().stop(music);
    runFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlMixerStreamTest, ASecondLongSoundWhileOneStreamsPlaysDecodedOnTopOfIt) {
    const int first = audio().play2d(kLong);
    const int second = audio().play2d(kLong);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    recordEnd(first);
    recordEnd(second);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 1) << "the second long sound should play on a channel";

    // Each id controls its own sound only.
    audio().pause(second);
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    audio().resume(second);
    EXPECT_EQ(Mix_Paused(-1), 0);

    ASSERT_TRUE(waitOnMainThread([&] { return finished.size() == 2; }));
    EXPECT_EQ(std::set<int>(finished.begin(), finished.end()), (std::set<int>{first, second}));
}

TEST_F(SdlMixerStreamTest, AFileTheMixerCannotReadIsRefusedAtThePreloadInOneLine) {
    LogCapture log;
    EXPECT_FALSE(audio().preload(kFixtures + "not-a-sound.mp3"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not-a-sound.mp3"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(audio().play2d(kFixtures + "not-a-sound.mp3"), stage::AudioEngine::kInvalidId);
}

}  // namespace
