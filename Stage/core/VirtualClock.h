#pragma once

#include "Stage/core/Clock.h"

namespace stage {

/// Time that passes only when told: one frame interval per frame, plus whatever `advance` adds
/// (a test that simulates time spent in the background, for example).
class VirtualClock : public Clock {
public:
    std::chrono::nanoseconds now() const override { return _now; }
    void beginFrame(std::chrono::nanoseconds frameInterval) override { _now += frameInterval; }
    void advance(std::chrono::nanoseconds duration) { _now += duration; }
    bool isVirtual() const override { return true; }

private:
    std::chrono::nanoseconds _now{0};
};

}  // namespace stage
