/*
 * Blends both scales linearly from the values captured at start to the end values; a t above 1
 * overshoots, so 1 to 2 at t = 1.1 gives 2.1.
 */
#include "Stage/actions/ScaleTo.h"

#include "Stage/scene/Node.h"

namespace stage {

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createObject<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return ActionInterval::init(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    getTarget()->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

}  // namespace stage
