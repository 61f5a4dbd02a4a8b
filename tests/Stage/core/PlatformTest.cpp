/*
 * Checks that installing a table of platform parts hands each part to the service that uses it,
 * and that uninstalling takes them out again. The services are process-wide singletons, so the
 * tests observe them through addresses noted beforehand, through recorders and through what the
 * calls return. Tests that install a table by hand also uninstall it by hand, while the null
 * platform and the headless backend install theirs when constructed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/core/Platform.h"
#include "Stage/core/SteadyClock.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/host/Ads.h"
#include "Stage/host/AdsRecorder.h"
#include "Stage/host/Device.h"
#include "Stage/host/UrlOpener.h"
#include "Stage/host/UrlRecorder.h"
#include "Stage/host/VibrationRecorder.h"
#include "Stage/render/TextureCache.h"
#include "Stage/ui/FontRasterizer.h"
#include "tests/Stage/base/LogCapture.h"

namespace stage {
namespace {

const std::string kPicture = VANTOR_TEST_DIR "/Stage/render/fixtures/badge.png";
const std::string kTone = VANTOR_TEST_DIR "/Stage/audio/fixtures/tone-200ms.mp3";
const AdsSettings kAds{"0123456789abcdef0123456789abcdef", "fedcba9876543210", "googleplay", false};

Engine& engine() {
    return Engine::instance();
}

/// A font rasterizer that is only ever compared by address.
struct SilentFont : FontRasterizer {
    bool canOpen(const std::string&, int, std::string&) override { return false; }
    int lineHeight(const std::string&, int) override { return 0; }
    int textWidth(const std::string&, int, const std::string&) override { return 0; }
    Coverage renderLine(const std::string&, int, int, const std::string&) override { return {}; }
};

TEST(Platform, InstallPutsEachPartInItsServiceAndUninstallTakesThemAllOut) {
    Platform parts;
    auto clock = std::make_unique<VirtualClock>();
    // The address is noted before ownership moves into the table, to recognise the same clock in
    // the engine later.
    const Clock* clockGiven = clock.get();
    parts.clock = std::move(clock);
    parts.pictureDecoder = std::make_shared<SdlPictureCodec>();
    auto font = std::make_shared<SilentFont>();
    parts.fontRasterizer = font;
    parts.audioDriver = std::make_unique<HeadlessAudioDriver>();
    std::vector<std::string> opened;
    // The comma expression records the address and then yields true, which openURL passes back as
    // its result.
    parts.urlOpener = [&](const std::string& url) { return opened.push_back(url), true; };
    parts.ads = std::make_unique<AdsRecorder>();
    auto vibrations = std::make_unique<VibrationRecorder>();
    // The recorder belongs to the table from the next line on, so this pointer is read only before
    // the uninstall.
    const VibrationRecorder* vibrated = vibrations.get();
    parts.vibration = std::move(vibrations);
    // Twice the 160 that the device reports without a platform, so the fallback cannot pass for
    // the installed value.
    parts.screenDensity = 320.0f;

    engine().install(std::move(parts));
    EXPECT_TRUE(engine().hasPlatform());
    EXPECT_EQ(&engine().clock(), clockGiven);
    EXPECT_EQ(Device::instance().screenDensity(), 320.0f);
    // A texture comes back only if the decoder has reached the cache; the same call without a
    // decoder returns null further down.
    EXPECT_NE(TextureCache::instance().addImage(kPicture), nullptr);
    EXPECT_EQ(FontRasterizer::installed(), font.get());
    const int sound = AudioEngine::instance().play2d(kTone);
    EXPECT_NE(sound, AudioEngine::kInvalidId);
    EXPECT_TRUE(UrlOpener::instance().openURL("https://example.org/"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    EXPECT_TRUE(Ads::instance().init(kAds));
    Device::instance().vibrate(0.05f);
    EXPECT_EQ(vibrated->count(), 1u);

    engine().uninstall();
    // The picture was loaded above. If it stayed in the cache, the later addImage could be
    // answered from there and would prove nothing about the decoder.
    TextureCache::instance().removeAllTextures();
    // The picture was handed out autoreleased; free it where a frame would, not at exit.
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(engine().hasPlatform());
    EXPECT_NE(dynamic_cast<SteadyClock*>(&engine().clock()), nullptr) << "time is real again";
    EXPECT_EQ(Device::instance().screenDensity(), 160.0f);
    EXPECT_EQ(FontRasterizer::installed(), nullptr);
    EXPECT_EQ(AudioEngine::instance().getState(sound), AudioState::None) << "the sound ended";
    EXPECT_FALSE(AudioEngine::instance().hasDriver());
    EXPECT_FALSE(UrlOpener::instance().hasHandler());
    EXPECT_FALSE(Ads::instance().isStarted());
    LogCapture log;
    EXPECT_EQ(TextureCache::instance().addImage(kPicture), nullptr) << "no decoder is left";
    EXPECT_FALSE(Ads::instance().init(kAds)) << "no ads backend is left";
    // With no vibration part installed the call just has to return.
    Device::instance().vibrate(0.05f);
    engine().uninstall();
    EXPECT_FALSE(engine().hasPlatform()) << "a second uninstall does nothing";
}

TEST(Platform, AnEmptyTableLeavesTheServicesWithoutPartsAndTheClockSteady) {
    engine().install(Platform{});
    // The table names no clock, yet the engine must always have one to give out, so the steady
    // clock takes the place.
    EXPECT_NE(dynamic_cast<SteadyClock*>(&engine().clock()), nullptr);
    EXPECT_EQ(Device::instance().screenDensity(), 160.0f);
    EXPECT_FALSE(AudioEngine::instance().hasDriver());
    EXPECT_FALSE(UrlOpener::instance().hasHandler());
    engine().uninstall();
}

TEST(NullPlatform, GivesAVirtualClockAndRecordersAndKeepsThePartsItIsGiven) {
    Platform parts;
    parts.audioDriver = std::make_unique<HeadlessAudioDriver>();
    // Construction alone installs the parts. The sound driver comes from the table, while the
    // clock and the recorders are the null platform's own.
    NullPlatform platform(std::move(parts));
    EXPECT_EQ(&engine().clock(), &platform.clock());
    EXPECT_TRUE(AudioEngine::instance().hasDriver()) << "the given sound driver is installed";
    EXPECT_EQ(FontRasterizer::installed(), nullptr) << "no text unless given";

    EXPECT_TRUE(UrlOpener::instance().openURL("market://details?id=com.vantor"));
    EXPECT_EQ(platform.urls().urls(), std::vector<std::string>{"market://details?id=com.vantor"});
    ASSERT_TRUE(Ads::instance().init(kAds));
    // This has to succeed before the next line, because back() on an empty list of requests is
    // undefined.
    ASSERT_TRUE(Ads::instance().show("banner"));
    EXPECT_EQ(platform.ads().requests().back().placement, "banner");
    Device::instance().vibrate(0.05f);
    Device::instance().vibrate(0.2f);
    EXPECT_EQ(platform.vibrations().count(), 2u);
    // Requests are kept oldest first.
    EXPECT_EQ(platform.vibrations().recent(), (std::deque<float>{0.05f, 0.2f}));
}

TEST(VibrationRecorder, KeepsTheLatestRequestsAndCountsThemAll) {
    VibrationRecorder recorder;
    // Three more than the limit, so requests 1 to 3 (0.01, 0.02 and 0.03) drop out and the fourth,
    // 0.04, becomes the oldest one kept.
    const int total = static_cast<int>(VibrationRecorder::kRecentLimit) + 3;
    for (int i = 1; i <= total; ++i) recorder.vibrate(0.01f * static_cast<float>(i));
    // The count includes the dropped requests, so it can exceed the size of recent().
    EXPECT_EQ(recorder.count(), static_cast<uint64_t>(total));
    ASSERT_EQ(recorder.recent().size(), VibrationRecorder::kRecentLimit);
    EXPECT_FLOAT_EQ(recorder.recent().front(), 0.04f) << "the oldest three were dropped";
    EXPECT_FLOAT_EQ(recorder.recent().back(), 0.01f * static_cast<float>(total));
    recorder.clear();
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_TRUE(recorder.recent().empty());
}

TEST(HeadlessPlatform, TheBackendRecordsVibrationsAndGivesTheDeviceItsDensity) {
    // The constructor installs the platform, so the device and the engine can be asked straight
    // away.
    HeadlessBackend backend(Size(90, 160));
    EXPECT_EQ(Device::instance().screenDensity(), 160.0f);
    Device::instance().vibrate(0.05f);
    EXPECT_EQ(backend.vibrations().count(), 1u);
    EXPECT_TRUE(engine().hasPlatform());
}

}  // namespace
}  // namespace stage
