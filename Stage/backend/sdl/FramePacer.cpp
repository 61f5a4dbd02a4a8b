/*
 * Turns the time each frame ends into a wait, by moving a stored deadline forward.
 */
#include "Stage/backend/sdl/FramePacer.h"

#include <cassert>

namespace stage {

FramePacer::FramePacer(Duration interval) {
    setInterval(interval);
}

void FramePacer::setInterval(Duration interval) {
    assert(interval > Duration::zero() && "FramePacer needs a positive frame interval");
    _interval = interval;
}

FramePacer::Duration FramePacer::waitAfterFrame(Duration now) {
    // At 10 ms intervals with the deadline at 100, a now of 108 waits 2; 111 restarts at 121.
    if (!_started || now > _deadline + _interval) {
        _deadline = now;
        _started = true;
    }
    _deadline += _interval;
    return _deadline > now ? _deadline - now : Duration::zero();
}

}  // namespace stage
