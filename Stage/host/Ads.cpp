/*
 * Stands between the game's ad requests and the installed backend, and passes ad events on to the
 * listener when one is set. A backend goes in first, then `init` starts it; until that succeeds,
 * requests to show, hide or cache are refused. The set of showing placements links the two
 * directions: an accepted show adds a placement, and a hide, a dismissal or a failure takes it
 * out.
 */
#include "Stage/host/Ads.h"

#include <algorithm>
#include <cctype>

#include "Stage/base/Log.h"

namespace stage {
namespace {

// The cast matters: `std::isdigit` is undefined for a negative `char`. Uppercase digits fail, so
// with length 4 "0a9f" passes and "0A9F" does not.
bool isLowercaseHex(const std::string& text, size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

Ads& Ads::instance() {
    static Ads ads;
    return ads;
}

void Ads::setBackend(std::unique_ptr<AdsBackend> backend) {
    _backend = std::move(backend);
    // A new backend has not been started, so `init` must run again before any request passes.
    _started = false;
    _showing.clear();
}

bool Ads::init(const AdsSettings& settings) {
    // Reset before the checks, so an `init` that fails after an earlier success leaves the kit
    // off.
    _started = false;
    _showing.clear();
    if (settings.appKey.empty() || settings.appSecret.empty()) {
        STAGE_LOG(LogLevel::Warning, "ads: no app key and secret are set; ads stay off");
        return false;
    }
    // Neither value is logged, not even in part: they identify the app to the ad network.
    if (!isLowercaseHex(settings.appKey, 32) || !isLowercaseHex(settings.appSecret, 16)) {
        STAGE_LOG(LogLevel::Warning,
                  "ads: the app key or secret is malformed (32 and 16 lowercase hexadecimal characters); "
                  "ads stay off");
        return false;
    }
    if (!_backend) {
        STAGE_LOG(LogLevel::Warning, "ads: no ads backend is installed; ads stay off");
        return false;
    }
    _started = _backend->start(settings);
    return _started;
}

// True means the request went to the backend, not that an ad is on screen.
bool Ads::show(const std::string& placement) {
    if (!accepts("show", placement)) return false;
    // Two screens may ask for the same ad (the game screen and the game-over popup both want
    // "fullscreen"): one ad on screen is enough.
    if (isShowing(placement)) {
        STAGE_LOG(LogLevel::Info, "ads: \"%s\" is showing already", placement.c_str());
        return false;
    }
    _backend->show(placement);
    _showing.insert(placement);
    return true;
}

// A placement that is not showing is still passed to the backend and gives true.
bool Ads::hide(const std::string& placement) {
    if (!accepts("hide", placement)) return false;
    _backend->hide(placement);
    _showing.erase(placement);
    return true;
}

bool Ads::cache(const std::string& placement) {
    if (!accepts("cache", placement)) return false;
    _backend->cache(placement);
    return true;
}

bool Ads::accepts(const char* request, const std::string& placement) const {
    const bool known = std::find(kPlacements.begin(), kPlacements.end(), placement) != kPlacements.end();
    // An unknown name takes precedence over a stopped kit: before `init`, a wrong name logs a
    // warning, a right one only an info line.
    const char* refusal = !known ? "it is not a placement" : !_started ? "the kit is not started" : nullptr;
    // A kit that is off said so once when it stayed off; each request it then refuses is routine.
    if (refusal)
        STAGE_LOG(known ? LogLevel::Info : LogLevel::Warning, "ads: cannot %s \"%s\": %s", request,
                  placement.c_str(), refusal);
    return refusal == nullptr;
}

void Ads::onAdReceived(const std::string& placement) {
    if (_listener) _listener->onAdReceived(placement);
}

void Ads::onAdFailedToReceive(const std::string& placement, const std::string& error) {
    // Erased before the listener hears of it, so the listener may call `show` for the same
    // placement from its callback.
    _showing.erase(placement);
    if (_listener) _listener->onAdFailedToReceive(placement, error);
}

void Ads::onAdWillPresent(const std::string& placement) {
    if (_listener) _listener->onAdWillPresent(placement);
}

// The placement still counts as showing here; `show` refuses it until `onAdDidDismiss`.
void Ads::onAdWillDismiss(const std::string& placement) {
    if (_listener) _listener->onAdWillDismiss(placement);
}

void Ads::onAdDidDismiss(const std::string& placement) {
    _showing.erase(placement);
    if (_listener) _listener->onAdDidDismiss(placement);
}

void Ads::onAdWillLeaveApplication(const std::string& placement) {
    if (_listener) _listener->onAdWillLeaveApplication(placement);
}

// Without a listener the reward is dropped; nothing here stores it.
void Ads::onAdReward(const std::string& placement, const std::string& currency, double amount) {
    if (_listener) _listener->onAdReward(placement, currency, amount);
}

}  // namespace stage
