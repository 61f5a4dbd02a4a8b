/*
 * Sets the position to the one captured at start plus a share of the displacement.
 */
#include "Stage/actions/MoveBy.h"

#include "Stage/scene/Node.h"

namespace stage {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createObject<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return ActionInterval::init(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    // Working from the start position avoids summing rounding errors, but overwrites any other
    // move made between steps.
    getTarget()->setPosition(_start + _delta * t);
}

FiniteTimeAction* MoveBy::reverse() const {
    return MoveBy::create(getDuration(), -_delta);
}

}  // namespace stage
