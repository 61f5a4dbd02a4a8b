#pragma once

#include <chrono>

namespace stage {

/// Keeps frames to the animation interval where vsync does not: after each frame it says how long
/// to wait before the next one starts. Deadlines advance by whole intervals, so short sleeps that
/// overshoot are made up on the next frame; a loop that falls behind by more than one interval (a
/// slow frame, a pause in a debugger) starts afresh from now instead of rushing to catch up.
class FramePacer {
public:
    using Duration = std::chrono::nanoseconds;

    /// Frames `interval` apart (positive).
    explicit FramePacer(Duration interval);
    void setInterval(Duration interval);

    /// Call when a frame has been shown, with the time now on a steady clock; returns how long to
    /// wait before starting the next frame (zero when it is already due).
    Duration waitAfterFrame(Duration now);

private:
    Duration _interval;
    Duration _deadline{0};
    bool _started = false;
};

}  // namespace stage
