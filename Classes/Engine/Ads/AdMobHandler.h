#pragma once

#include <string>

#include "Stage/host/AdsListener.h"

/// The game's side of the ads kit: it starts the kit with the build's settings, shows placements
/// ("banner", "fullscreen", "video") for the screens and hears the kit's events. The kit puts up
/// one ad per placement at a time, so a screen asking again for an ad still showing changes
/// nothing. A process-wide object, made on first use. Main thread only.
class AdMobHandler final : public stage::AdsListener {
public:
    static AdMobHandler* getInstance();

    /// Starts the ads kit with the app key and secret of the build (never logged), the store
    /// "googleplay" and debugging off, and makes this handler the kit's listener. False, after
    /// the kit's log line, when the build has no valid key or the kit cannot start.
    bool initAds();

    /// Shows `placement` through the kit. False when the kit refused: the ad is showing already,
    /// the kit is off, or the name is not a placement.
    bool showAd(const std::string& placement);

    /// The reward amounts received in this run, each truncated to an integer.
    int rewardTotal() const { return _rewardTotal; }

    void onAdReceived(const std::string& placement) override;
    /// Logs the network's error and hides the placement.
    void onAdFailedToReceive(const std::string& placement, const std::string& error) override;
    void onAdWillPresent(const std::string& placement) override;
    /// Caches a known placement again, so the next show has an ad ready.
    void onAdWillDismiss(const std::string& placement) override;
    void onAdDidDismiss(const std::string& placement) override;
    void onAdWillLeaveApplication(const std::string& placement) override;
    void onAdReward(const std::string& placement, const std::string& currency, double amount) override;

private:
    AdMobHandler() = default;

    int _rewardTotal = 0;
};
