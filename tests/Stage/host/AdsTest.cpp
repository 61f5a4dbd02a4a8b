/*
 * Checks the ads kit from both sides without a real network. Calls to show, hide and cache go
 * through the shared Ads object to the null platform's recorder, whose request list shows what the
 * backend was asked for. Events go the other way: the tests call the kit's event methods as a
 * network would, and a listener writes down what reaches the game. The kit outlives each test, so
 * the fixture attaches the platform and listener beforehand and detaches them afterwards. Requests
 * need a successful init first; events do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stage/core/NullPlatform.h"
#include "Stage/host/Ads.h"
#include "Stage/host/AdsRecorder.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

using Kind = stage::AdsRecorder::Request::Kind;

// 32 lower-case hexadecimal digits, and 16 in the secret below. Each refused case departs from
// these shapes in one way.
const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kSecret = "fedcba9876543210";

/// Writes down every event it hears as one line of text.
class RecordingListener : public stage::AdsListener {
public:
    std::vector<std::string> heard;

    void onAdReceived(const std::string& p) override { heard.push_back("received " + p); }
    void onAdFailedToReceive(const std::string& p, const std::string& error) override {
        heard.push_back("failed " + p + ": " + error);
    }
    void onAdWillPresent(const std::string& p) override { heard.push_back("will present " + p); }
    void onAdWillDismiss(const std::string& p) override { heard.push_back("will dismiss " + p); }
    void onAdDidDismiss(const std::string& p) override { heard.push_back("did dismiss " + p); }
    void onAdWillLeaveApplication(const std::string& p) override { heard.push_back("will leave " + p); }
    void onAdReward(const std::string& p, const std::string& currency, double amount) override {
        // std::to_string writes a double with six decimals, so 2.5 is heard as "2.500000".
        heard.push_back("reward " + p + " " + currency + " " + std::to_string(amount));
    }
};

/// The kit on the headless recorder, with the test's listener.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_ = std::make_unique<stage::NullPlatform>();
        // Owned by the platform, so it is valid only until platform_ is reset.
        recorder_ = &platform_->ads();
        ads().setListener(&listener_);
    }
    void TearDown() override {
        // The shared kit would otherwise keep a pointer to this fixture's listener after the
        // fixture is destroyed.
        ads().setListener(nullptr);
        platform_.reset();
    }

    static stage::Ads& ads() { return stage::Ads::instance(); }
    static stage::AdsSettings settings(std::string key = kKey, std::string secret = kSecret) {
        return {std::move(key), std::move(secret), "googleplay", false};
    }

    std::unique_ptr<stage::NullPlatform> platform_;
    stage::AdsRecorder* recorder_ = nullptr;
    RecordingListener listener_;
};

TEST_F(AdsTest, StartsOnlyWithAWellFormedKeyAndSecretAndNeverLogsThem) {
    const struct {
        const char* what;
        std::string key;
        std::string secret;
    } refused[] = {
        {"no key", "", kSecret},
        {"no secret", kKey, ""},
        {"short key", kKey.substr(1), kSecret},
        {"long secret", kKey, kSecret + "0"},
        {"upper-case key", "0123456789ABCDEF0123456789ABCDEF", kSecret},
        {"not hexadecimal", kKey, "fedcba987654321g"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the count of one line below belongs to this case alone.
        LogCapture log;
        EXPECT_FALSE(ads().init(settings(c.key, c.secret)));
        EXPECT_FALSE(ads().isStarted());
        ASSERT_EQ(log.lines().size(), 1u);
        // Not even a part of either may show.
        for (const std::string& value : {c.key, c.secret}) {
            // A shorter value has no eight-character beginning to look for, and searching for an
            // empty text succeeds at position 0, which would look like a leak.
            if (value.size() < 8) continue;
            EXPECT_EQ(log.lines()[0].find(value.substr(0, 8)), std::string::npos) << log.lines()[0];
        }
    }
    // Checked after the whole loop: validation comes before the backend is called, so none of the
    // six cases may leave a Start request.
    EXPECT_TRUE(recorder_->requests().empty()) << "the backend never saw refused settings";

    LogCapture log;
    EXPECT_TRUE(ads().init(settings()));
    EXPECT_TRUE(ads().isStarted());
    ASSERT_EQ(recorder_->requests().size(), 1u);
    EXPECT_EQ(recorder_->requests()[0].kind, Kind::Start);
    // A successful start may log as many lines as it likes, as long as none holds the first eight
    // characters of either value.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(kKey.substr(0, 8)), std::string::npos) << line;
        EXPECT_EQ(line.find(kSecret.substr(0, 8)), std::string::npos) << line;
    }
}

TEST_F(AdsTest, WithoutABackendTheKitDoesNotStart) {
    // Nothing installed, as before any backend starts.
    platform_.reset();
    LogCapture log;
    // The settings are well formed, so the refusal can come only from the missing backend, and it
    // too is logged in one line.
    EXPECT_FALSE(ads().init(settings()));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AdsTest, PlacementsAreShownHiddenAndCachedByName) {
    ASSERT_TRUE(ads().init(settings()));
    EXPECT_TRUE(ads().show("banner"));
    EXPECT_TRUE(ads().show("fullscreen"));
    EXPECT_TRUE(ads().hide("banner"));
    EXPECT_TRUE(ads().cache("video"));
    {
        LogCapture log;
        EXPECT_FALSE(ads().show("interstitial"));
        // Names are compared with their case: "Banner" is not "banner".
        EXPECT_FALSE(ads().cache("Banner"));
        EXPECT_EQ(log.countAt(stage::LogLevel::Warning), 2) << "a name that is no placement is a mistake";
    }
    // The two refused names are absent: an unknown placement is stopped in the kit and does not
    // reach the backend. Start belongs to no placement, so its name is empty.
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::Start, ""},      {Kind::Show, "banner"}, {Kind::Show, "fullscreen"},
        {Kind::Hide, "banner"}, {Kind::Cache, "video"},
    };
    ASSERT_EQ(recorder_->requests().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder_->requests()[i].kind, expected[i].first) << i;
        EXPECT_EQ(recorder_->requests()[i].placement, expected[i].second) << i;
    }
}

TEST_F(AdsTest, APlacementShowingAlreadyIsNotShownAgain) {
    ASSERT_TRUE(ads().init(settings()));
    // Counts what the backend was asked, which the return value of show alone would not prove.
    // Each comparison adds 0 or 1.
    const auto shows = [&](const std::string& placement) {
        int n = 0;
        for (const auto& request : recorder_->requests())
            n += request.kind == Kind::Show && request.placement == placement;
        return n;
    };
    EXPECT_TRUE(ads().show("banner"));
    EXPECT_TRUE(ads().show("fullscreen"));
    EXPECT_FALSE(ads().show("fullscreen")) << "the game-over popup asks a second time";
    EXPECT_FALSE(ads().show("banner"));
    // Both second calls returned false and also sent nothing.
    EXPECT_EQ(shows("fullscreen"), 1);
    EXPECT_EQ(shows("banner"), 1);

    // Dismissed, hidden or failed, a placement may be shown again; a restarted kit shows nothing.
    ads().onAdDidDismiss("fullscreen");
    EXPECT_TRUE(ads().show("fullscreen"));
    ASSERT_TRUE(ads().hide("banner"));
    EXPECT_TRUE(ads().show("banner"));
    ads().onAdFailedToReceive("banner", "no fill");
    EXPECT_FALSE(ads().isShowing("banner"));
    EXPECT_TRUE(ads().show("banner"));
    // Starting a kit that already runs succeeds and forgets what was showing. Fullscreen was still
    // up from the show after its dismissal, so without that the next show would be refused.
    ASSERT_TRUE(ads().init(settings()));
    EXPECT_FALSE(ads().isShowing("fullscreen"));
    EXPECT_TRUE(ads().show("fullscreen"));
    // One Show for each accepted call. Fullscreen: at first, after the dismissal and after the
    // restart. Banner: at first, after hide and after the failure.
    EXPECT_EQ(shows("fullscreen"), 3);
    EXPECT_EQ(shows("banner"), 3);
}

TEST_F(AdsTest, NothingIsRequestedBeforeTheKitStarts) {
    LogCapture log;
    // Other tests start the same shared kit, so this also needs a replaced platform to leave it
    // stopped.
    EXPECT_FALSE(ads().show("banner"));
    EXPECT_FALSE(ads().hide("banner"));
    EXPECT_FALSE(ads().cache("video"));
    // Said at the info level: the player's terminal already heard that ads stay off.
    EXPECT_EQ(log.countAt(stage::LogLevel::Info), 3);
    EXPECT_EQ(log.countAt(stage::LogLevel::Warning), 0);
    EXPECT_TRUE(recorder_->requests().empty());
}

TEST_F(AdsTest, TheNetworksEventsReachTheGamesListener) {
    // The kit has not been started here, and events are passed on all the same.
    ads().onAdReceived("banner");
    ads().onAdFailedToReceive("banner", "no fill");
    ads().onAdWillPresent("fullscreen");
    ads().onAdWillDismiss("fullscreen");
    ads().onAdDidDismiss("fullscreen");
    ads().onAdWillLeaveApplication("banner");
    ads().onAdReward("video", "coins", 2.5);
    // Names the kit does not know pass too: the listener decides what to do with them.
    ads().onAdWillDismiss("interstitial");
    EXPECT_EQ(listener_.heard, (std::vector<std::string>{
                                   "received banner",
                                   "failed banner: no fill",
                                   "will present fullscreen",
                                   "will dismiss fullscreen",
                                   "did dismiss fullscreen",
                                   "will leave banner",
                                   "reward video coins 2.500000",
                                   "will dismiss interstitial",
                               }));

    ads().setListener(nullptr);
    ads().onAdReward("video", "coins", 1.0);
    // Still the eight events from above: with no listener the reward is dropped, not kept for a
    // later one.
    EXPECT_EQ(listener_.heard.size(), 8u) << "no listener, no event";
}

}  // namespace
