#pragma once

#include <string>

#include "Stage/host/AdsSettings.h"

namespace stage {

/// What the ads kit asks of the system. The kit has checked the settings and the placement names
/// before a backend sees them. A backend reports the network's events through `Ads::instance()`,
/// on the main thread.
class AdsBackend {
public:
    virtual ~AdsBackend() = default;

    /// False, after one log line, when the network cannot start.
    virtual bool start(const AdsSettings& settings) = 0;
    virtual void show(const std::string& placement) = 0;
    virtual void hide(const std::string& placement) = 0;
    /// Fetches an ad ahead, so the next show has one ready.
    virtual void cache(const std::string& placement) = 0;
};

}  // namespace stage
