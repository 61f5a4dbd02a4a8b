#pragma once

#include <string>
#include <vector>

#include "Stage/host/AdsBackend.h"

namespace stage {

/// The headless backend's ads: nothing is shown; every request is recorded for tests and the
/// automation run. Events come only when a test reports them through `Ads::instance()`.
class AdsRecorder final : public AdsBackend {
public:
    struct Request {
        enum class Kind { Start, Show, Hide, Cache };
        Kind kind;
        /// Empty for `Start`.
        std::string placement;
    };

    bool start(const AdsSettings& settings) override;
    void show(const std::string& placement) override;
    void hide(const std::string& placement) override;
    void cache(const std::string& placement) override;

    /// Every request so far, oldest first.
    const std::vector<Request>& requests() const { return _requests; }

private:
    std::vector<Request> _requests;
};

}  // namespace stage
