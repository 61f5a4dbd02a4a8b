#pragma once

#include <chrono>

namespace stage {

/// The only source of time for the engine and the game. The desktop uses the steady clock; headless
/// runs use a virtual clock that moves by exactly one frame interval per frame, so they repeat frame
/// for frame.
class Clock {
public:
    virtual ~Clock() = default;
    /// Time since an arbitrary, fixed origin.
    virtual std::chrono::nanoseconds now() const = 0;
    /// Called once at the start of every frame with the frame interval.
    virtual void beginFrame(std::chrono::nanoseconds frameInterval) = 0;
    /// True when time moves only with the frames, whatever real time the work in them takes.
    virtual bool isVirtual() const { return false; }
};

}  // namespace stage
