#include "Stage/actions/ActionInterval.h"

#include <algorithm>
#include <cassert>

namespace stage {
namespace {
// Frame times summed in floats fall a hair short of round durations (18 x 1/60 s against 0.3 s);
// such an action is done, not one frame late.
constexpr float kDurationTolerance = 1e-4f;
}  // namespace

bool ActionInterval::init(float seconds) {
    assert(seconds >= 0.0f && "an action's duration cannot be negative");
    setDuration(std::max(seconds, 0.0f));
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
    } else {
        _elapsed += dt;
    }
    update(isDone() ? 1.0f : _elapsed / getDuration());
}

bool ActionInterval::isDone() const {
    return !_firstTick && _elapsed + getDuration() * kDurationTolerance >= getDuration();
}

}  // namespace stage
