#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>

#include "Stage/host/AdsBackend.h"
#include "Stage/host/AdsListener.h"
#include "Stage/host/AdsSettings.h"

namespace stage {

/// The ads kit: the placements "banner", "fullscreen" and "video" are shown, hidden and cached by
/// name through a backend (the desktop logs, headless runs record), and the network's events are
/// relayed to the game's listener. Main thread.
///
/// `Ads` is itself the listener its backend reports to: each event goes on to the game's
/// listener, or nowhere while none is set. Tests report events the same way.
class Ads final : public AdsListener {
public:
    static constexpr std::array<const char*, 3> kPlacements = {"banner", "fullscreen", "video"};

    static Ads& instance();

    /// Not owned: the game's handler lives for the whole run. Null stops the events.
    void setListener(AdsListener* listener) { _listener = listener; }

    /// Starts the kit. False, after one log line that names neither, when the key or the secret
    /// is missing or malformed, when no backend is installed, or when the backend cannot start.
    bool init(const AdsSettings& settings);
    bool isStarted() const { return _started; }
    bool isShowing(const std::string& placement) const { return _showing.count(placement) != 0; }

    /// False, after one log line, for a name that is not a placement or while the kit is not
    /// started; the request goes nowhere then. A placement counts as showing from `show` until it
    /// is hidden, dismissed (`onAdDidDismiss`) or fails to arrive; `show` of a placement that is
    /// showing asks nothing and answers false.
    bool show(const std::string& placement);
    bool hide(const std::string& placement);
    bool cache(const std::string& placement);

    void onAdReceived(const std::string& placement) override;
    void onAdFailedToReceive(const std::string& placement, const std::string& error) override;
    void onAdWillPresent(const std::string& placement) override;
    void onAdWillDismiss(const std::string& placement) override;
    void onAdDidDismiss(const std::string& placement) override;
    void onAdWillLeaveApplication(const std::string& placement) override;
    void onAdReward(const std::string& placement, const std::string& currency, double amount) override;

private:
    friend class Engine;
    /// The platform's backend (`Engine::install`); replacing it stops the kit.
    void setBackend(std::unique_ptr<AdsBackend> backend);
    Ads() = default;
    /// Whether a request for `placement` may go to the backend; logs why not.
    bool accepts(const char* request, const std::string& placement) const;

    std::unique_ptr<AdsBackend> _backend;
    AdsListener* _listener = nullptr;
    bool _started = false;
    /// Placements shown and not yet hidden, dismissed or failed; emptied when the kit restarts.
    std::set<std::string> _showing;
};

}  // namespace stage
