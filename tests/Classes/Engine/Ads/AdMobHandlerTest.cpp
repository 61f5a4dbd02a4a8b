/*
 * Checks how the game's ads handler answers what happens to an ad: a failed one is hidden, a
 * dismissed one is cached again, a reward is added up, and the rest is logged. Requests go from
 * the handler through the kit to the recorder, where the tests count them; events take the
 * opposite way. Kit and handler are reached through static accessors and shared by the tests, so
 * each test sets up its own platform and compares totals with a value read at its start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Ads/AdMobHandler.h"
#include "Engine/BuildSettings.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/host/Ads.h"
#include "Stage/host/AdsRecorder.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

using Kind = stage::AdsRecorder::Request::Kind;
using Request = stage::AdsRecorder::Request;

/// The game's handler on the real ads kit, which the headless recorder stands behind. Events are
/// reported through the kit, as a network would.
class AdMobHandlerTest : public ::testing::Test {
protected:
    // The platform has to exist before the kit is started on it. A failed ASSERT in SetUp keeps
    // the test body from running on a kit that did not start.
    void SetUp() override {
        platform_ = std::make_unique<stage::NullPlatform>();
        recorder_ = &platform_->ads();
        ads().setListener(handler());
        stage::AdsSettings settings;
        settings.appKey = "0123456789abcdef0123456789abcdef";
        settings.appSecret = "fedcba9876543210";
        settings.store = "googleplay";
        ASSERT_TRUE(ads().init(settings));
    }
    void TearDown() override {
        // Detached first, so nothing reported while the platform goes away can reach the handler.
        ads().setListener(nullptr);
        platform_.reset();
    }

    static stage::Ads& ads() { return stage::Ads::instance(); }
    static AdMobHandler* handler() { return AdMobHandler::getInstance(); }
    // Counts the recorded requests that match both kind and placement; the name must match
    // exactly, including case.
    int count(Kind kind, const std::string& placement) const {
        int n = 0;
        for (const Request& request : recorder_->requests())
            n += request.kind == kind && request.placement == placement;
        return n;
    }

    std::unique_ptr<stage::NullPlatform> platform_;
    // Borrowed from `platform_` and valid only until that is reset.
    stage::AdsRecorder* recorder_ = nullptr;
};

TEST_F(AdMobHandlerTest, AFailedPlacementIsHiddenAndMayBeAskedForAgain) {
    ASSERT_TRUE(handler()->showAd("video"));
    EXPECT_FALSE(handler()->showAd("video")) << "one ad of a placement at a time";
    // Opened after the two show calls, so only what the failure itself logs is counted.
    LogCapture log(stage::LogLevel::Info);
    ads().onAdFailedToReceive("video", "no fill");
    EXPECT_EQ(log.countContaining("no fill"), 1);
    EXPECT_EQ(count(Kind::Hide, "video"), 1);
    EXPECT_FALSE(ads().isShowing("video"));
    EXPECT_TRUE(handler()->showAd("video"));
    // The two are the first request and the one after the failure. The refused call in between
    // never reached the recorder.
    EXPECT_EQ(count(Kind::Show, "video"), 2);
}

TEST_F(AdMobHandlerTest, DismissalCachesOnlyTheKnownPlacementsAgain) {
    // "Banner" differs from a known name only in case and must be ignored like the unknown and the
    // empty one.
    for (const char* placement : {"banner", "fullscreen", "video", "Banner", "interstitial", ""}) {
        ads().onAdWillDismiss(placement);
    }
    EXPECT_EQ(count(Kind::Cache, "banner"), 1);
    EXPECT_EQ(count(Kind::Cache, "fullscreen"), 1);
    EXPECT_EQ(count(Kind::Cache, "video"), 1);
    // Counts cache requests for whatever placement: three in all means that none was made for the
    // other names.
    int caches = 0;
    for (const Request& request : recorder_->requests()) caches += request.kind == Kind::Cache;
    EXPECT_EQ(caches, 3);
}

TEST_F(AdMobHandlerTest, RewardsAddUpTruncated) {
    // The handler's total may already hold rewards from earlier tests, so only the difference is
    // checked.
    const int before = handler()->rewardTotal();
    // 2.9 counts as 2 and 3.0 as 3, which makes 5. The 1e300 is beyond any integer type and adds
    // nothing.
    ads().onAdReward("video", "coins", 2.9);
    ads().onAdReward("video", "coins", 3.0);
    ads().onAdReward("video", "coins", 1e300);
    EXPECT_EQ(handler()->rewardTotal(), before + 5);
}

TEST_F(AdMobHandlerTest, EventsAreLoggedUnderTheirOwnNames) {
    LogCapture log(stage::LogLevel::Info);
    ads().onAdReceived("banner");
    ads().onAdWillPresent("fullscreen");
    ads().onAdDidDismiss("fullscreen");
    ads().onAdWillLeaveApplication("banner");
    // Each line must carry the event's name together with its placement, and appear exactly once.
    for (const char* name : {"adViewDidReceiveAd(): banner", "adViewWillPresentScreen(): fullscreen",
                             "adViewDidDismissScreen(): fullscreen", "adViewWillLeaveApplication(): banner"})
        EXPECT_EQ(log.countContaining(name), 1) << name;
}

TEST_F(AdMobHandlerTest, WithoutTheBuildsKeyTheKitStaysOff) {
    if (!BuildSettings::adsAppKey().empty()) GTEST_SKIP() << "this build sets VANTOR_ADS_APP_KEY";
    // A fresh kit, not started yet.
    platform_.reset();
    // The reset above matters: assigning directly would build the new platform while the old one
    // still existed. `recorder_` is not renewed, so this test must not use it.
    platform_ = std::make_unique<stage::NullPlatform>();
    LogCapture log(stage::LogLevel::Info);
    EXPECT_FALSE(handler()->initAds());
    EXPECT_FALSE(ads().isStarted());
    EXPECT_FALSE(log.lines().empty());
}

}  // namespace
