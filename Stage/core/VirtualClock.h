#pragma once

#include "Stage/core/Clock.h"

namespace stage {

/// Time that passes only when told: one frame interval per frame (or the step `setFrameStep`
/// gives, as a replay of a game played on a real clock needs), plus whatever `advance` adds (a
/// test that simulates time spent in the background, for example).
class VirtualClock : public Clock {
public:
    std::chrono::nanoseconds now() const override { return _now; }
    void beginFrame(std::chrono::nanoseconds frameInterval) override {
        _now += _frameStep.count() > 0 ? _frameStep : frameInterval;
    }
    /// Each later frame lasts `step`; zero gives back the frame interval.
    void setFrameStep(std::chrono::nanoseconds step) { _frameStep = step; }
    void advance(std::chrono::nanoseconds duration) { _now += duration; }
    bool isVirtual() const override { return true; }

private:
    std::chrono::nanoseconds _now{0};
    std::chrono::nanoseconds _frameStep{0};
};

}  // namespace stage
