/*
 * Links the game to the ads kit: initAds passes the build's settings on and registers this object,
 * showAd forwards requests, and the kit answers through the onAd callbacks. Some callbacks only
 * log, while others act on the kit again or add to the reward total, which lives as long as the
 * process.
 */
#include "Engine/Ads/AdMobHandler.h"

#include <cmath>
#include <limits>

#include "Engine/BuildSettings.h"
#include "Framework/Utils/GameLog.h"
#include "Stage/host/Ads.h"

namespace {

/// The kit's events are logged under the event's own name in place of the function's.
void logEvent(const char* event, long line, const std::string& placement) {
    // The caller passes its own line number, so the entry points at the callback and not at this
    // helper.
    if (stage::Log::enabled(stage::LogLevel::Info))
        GameLog::write(stage::LogLevel::Info, __FILE__, line, event, "%s", placement.c_str());
}

}  // namespace

AdMobHandler* AdMobHandler::getInstance() {
    // The kit is given this object's address as its listener, so it has static storage and callers
    // must not delete it.
    static AdMobHandler handler;
    return &handler;
}

bool AdMobHandler::initAds() {
    auto& ads = stage::Ads::instance();
    stage::AdsSettings settings;
    settings.appKey = BuildSettings::adsAppKey();
    settings.appSecret = BuildSettings::adsAppSecret();
    settings.store = "googleplay";
    settings.debug = false;
    // Set before init, so an event raised while the kit starts already has a listener. It stays
    // set when init returns false.
    ads.setListener(this);
    return ads.init(settings);
}

bool AdMobHandler::showAd(const std::string& placement) {
    return stage::Ads::instance().show(placement);
}

void AdMobHandler::onAdReceived(const std::string& placement) {
    logEvent("adViewDidReceiveAd", __LINE__, placement);
}

void AdMobHandler::onAdFailedToReceive(const std::string& placement, const std::string& error) {
    LOG_INFO("%s failed: %s", placement.c_str(), error.c_str());
    stage::Ads::instance().hide(placement);
}

void AdMobHandler::onAdWillPresent(const std::string& placement) {
    logEvent("adViewWillPresentScreen", __LINE__, placement);
}

void AdMobHandler::onAdWillDismiss(const std::string& placement) {
    // Compares by content against the kit's own list; a name that is not in it requests nothing.
    for (const char* known : stage::Ads::kPlacements) {
        if (placement == known) {
            stage::Ads::instance().cache(placement);
            return;
        }
    }
}

void AdMobHandler::onAdDidDismiss(const std::string& placement) {
    logEvent("adViewDidDismissScreen", __LINE__, placement);
}

void AdMobHandler::onAdWillLeaveApplication(const std::string& placement) {
    logEvent("adViewWillLeaveApplication", __LINE__, placement);
}

void AdMobHandler::onAdReward(const std::string& placement, const std::string& currency, double amount) {
    // A network's amount outside the int range (or not a number) adds nothing rather than overflow.
    const double whole = std::trunc(amount);
    // The room left is computed in double because the int subtraction could itself overflow. With
    // a total of 2147483600 there is room for 47, so a reward of 50 is dropped whole, not clamped.
    if (std::isfinite(whole) &&
        whole >= std::numeric_limits<int>::min() - static_cast<double>(_rewardTotal) &&
        whole <= std::numeric_limits<int>::max() - static_cast<double>(_rewardTotal)) {
        _rewardTotal += static_cast<int>(whole);
    }
    // Also runs for a dropped reward, showing the raw amount beside the unchanged total.
    LOG_INFO("reward %s %s %f total %d", placement.c_str(), currency.c_str(), amount, _rewardTotal);
}
