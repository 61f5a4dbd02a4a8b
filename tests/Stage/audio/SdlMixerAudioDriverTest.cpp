#include <gtest/gtest.h>

#include <chrono>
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

/// The mixer on SDL's silent "dummy" device, which every machine has.
class SdlMixerAudioDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto driver = stage::SdlMixerAudioDriver::open("dummy");
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->systemDriverName(), "dummy");
        stage::Platform parts;
        parts.audioDriver = std::move(driver);
        platform_ = std::make_unique<stage::NullPlatform>(std::move(parts));
    }
    void TearDown() override { platform_.reset(); }

    std::unique_ptr<stage::NullPlatform> platform_;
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

}  // namespace
