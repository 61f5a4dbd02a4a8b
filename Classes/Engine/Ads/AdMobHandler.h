#pragma once

#include <set>
#include <string>

#include "Stage/host/AdsListener.h"

/// The game's side of the ads kit: it starts the kit with the build's settings, shows and hides
/// placements ("banner", "fullscreen", "video") and hears the kit's events. A process-wide object,
/// made on first use. Main thread only.
///
/// A placement counts as showing from `showAd` until it is hidden, dismissed or fails to arrive;
/// asking to show it meanwhile does nothing, so two screens that both ask for "fullscreen" put up
/// one ad.
class AdMobHandler final : public stage::AdsListener {
public:
    static AdMobHandler* getInstance();

    /// Starts the ads kit with the app key and secret of the build (never logged), the store
    /// "googleplay" and debugging off, and makes this handler the kit's listener. False, after
    /// the kit's log line, when the build has no valid key or the kit cannot start.
    bool initAds();

    /// Shows `placement` unless it is showing already. False when it was not asked for now.
    bool showAd(const std::string& placement);
    void hideAd(const std::string& placement);
    bool isShowing(const std::string& placement) const { return _showing.count(placement) != 0; }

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
    std::set<std::string> _showing;
};
