#pragma once

#include "Stage/core/Clock.h"

namespace stage {

/// Real time from std::chrono::steady_clock; frames do not move it.
class SteadyClock : public Clock {
public:
    std::chrono::nanoseconds now() const override;
    void beginFrame(std::chrono::nanoseconds) override {}
};

}  // namespace stage
