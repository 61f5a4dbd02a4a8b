/*
 * Turns the target linearly: the angle is captured at start, and update computes the rotation
 * afresh from it, so rounding does not build up. From 30 with a delta of 90, t = 0.5 gives 75.
 */
#include "Stage/actions/RotateBy.h"

#include "Stage/scene/Node.h"

namespace stage {

RotateBy* RotateBy::create(float duration, float degrees) {
    return createObject<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    _delta = degrees;
    return ActionInterval::init(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    getTarget()->setRotation(_start + _delta * t);
}

FiniteTimeAction* RotateBy::reverse() const {
    return RotateBy::create(getDuration(), -_delta);
}

}  // namespace stage
