#pragma once

#include <string>

namespace stage {

/// Hears the ads kit's events, each with the name of its placement. The game's handler derives
/// from it; the kit calls it on the main thread.
class AdsListener {
public:
    virtual ~AdsListener() = default;

    virtual void onAdReceived(const std::string& placement) = 0;
    /// `error` is the network's own text.
    virtual void onAdFailedToReceive(const std::string& placement, const std::string& error) = 0;
    virtual void onAdWillPresent(const std::string& placement) = 0;
    virtual void onAdWillDismiss(const std::string& placement) = 0;
    virtual void onAdDidDismiss(const std::string& placement) = 0;
    virtual void onAdWillLeaveApplication(const std::string& placement) = 0;
    /// The player earned `amount` of `currency` (the network may report fractions).
    virtual void onAdReward(const std::string& placement, const std::string& currency, double amount) = 0;
};

}  // namespace stage
