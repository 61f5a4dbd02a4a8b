/*
 * Checks what happens to frames, audio and the app's hooks when the device goes to the background
 * and comes back. The device, engine and audio engine are process-wide, so a switch made through
 * the device is observed by asking the other two. The fixture puts a headless audio driver under
 * the real audio engine and undoes every change before the next test.
 */
#include "Stage/host/Device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "tests/Stage/core/EngineFixture.h"

namespace {

// The directory macro has to expand to a string literal, since it is joined to the path by literal
// concatenation.
const std::string kTone = VANTOR_TEST_DIR "/Stage/audio/fixtures/tone-1200ms.mp3";

/// The background switch on the real engine and audio engine (headless driver, virtual clock).
class DeviceLifecycleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        audio().setDriver(std::make_unique<stage::HeadlessAudioDriver>());
    }
    void TearDown() override {
        // The hooks go first: they capture locals of a finished test, and the return to the
        // foreground on the next line could call them. That return matters when a test stops
        // halfway in the background.
        device().setLifecycleHooks({}, {});
        device().enterForeground();
        audio().setDriver(nullptr);
        EngineFixture::TearDown();
    }

    static stage::Device& device() { return stage::Device::instance(); }
    static stage::AudioEngine& audio() { return stage::AudioEngine::instance(); }
};

TEST_F(DeviceLifecycleTest, TheBackgroundStopsFramesAndPausesAudioUntilTheForeground) {
    const int music = audio().play2d(kTone);
    const int pausedByTheGame = audio().play2d(kTone);
    audio().pause(pausedByTheGame);
    // What the app's hooks see tells the order of the steps around them.
    std::vector<std::string> seen;
    const auto look = [&](const char* hook) {
        seen.push_back(
            std::string(hook) + (engine().isAnimating() ? " frames on" : " frames off") +
            (audio().getState(music) == stage::AudioState::Playing ? ", music on" : ", music off"));
    };
    device().setLifecycleHooks([&] { look("background"); }, [&] { look("foreground"); });

    device().enterBackground();
    EXPECT_TRUE(device().isInBackground());
    EXPECT_FALSE(engine().isAnimating());
    const uint64_t frames = engine().frameCount();
    // A refused step reports zero elapsed time, and the frame count below confirms that nothing
    // ran.
    EXPECT_EQ(engine().stepFrame(), 0.0f);
    EXPECT_EQ(engine().frameCount(), frames) << "no frame runs in the background";
    EXPECT_EQ(audio().getState(music), stage::AudioState::Paused);

    device().enterForeground();
    EXPECT_FALSE(device().isInBackground());
    EXPECT_TRUE(engine().isAnimating());
    EXPECT_EQ(audio().getState(music), stage::AudioState::Playing);
    EXPECT_EQ(audio().getState(pausedByTheGame), stage::AudioState::Paused) << "the game's own pause holds";
    // Going out, the hook runs before frames and music stop. Coming back, it runs once frames are
    // on again but before the music resumes.
    EXPECT_EQ(seen, (std::vector<std::string>{"background frames on, music on",
                                              "foreground frames on, music off"}));
}

TEST_F(DeviceLifecycleTest, EachSwitchHappensOnceHoweverOftenItIsReported) {
    int backgrounds = 0;
    int foregrounds = 0;
    device().setLifecycleHooks([&] { ++backgrounds; }, [&] { ++foregrounds; });
    // Returning without having left does nothing.
    device().enterForeground();
    // A test begins in the foreground, so this report is no change and calls no hook.
    EXPECT_EQ(foregrounds, 0);
    // Minimising also loses focus: the backend reports both.
    device().enterBackground();
    device().enterBackground();
    device().enterForeground();
    device().enterForeground();
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(foregrounds, 1);
}

}  // namespace
