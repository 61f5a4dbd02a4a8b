#pragma once

#include "Stage/host/AdsBackend.h"

namespace stage {

/// The desktop's ads backend: there is no ad network on the desktop, so each request is one log
/// line and no event ever comes back.
class AdsLogger final : public AdsBackend {
public:
    bool start(const AdsSettings& settings) override;
    void show(const std::string& placement) override;
    void hide(const std::string& placement) override;
    void cache(const std::string& placement) override;
};

}  // namespace stage
