/*
 * Reuses the interpolation of ScaleTo by replacing its end scales at start: a target at scale 2
 * with factor 3 ends at 6.
 */
#include "Stage/actions/ScaleBy.h"

#include "Stage/scene/Node.h"

namespace stage {

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createObject<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    _factorX = factorX;
    _factorY = factorY;
    return ScaleTo::init(duration, factorX, factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scales that the base call has just captured, so this must come after it.
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

FiniteTimeAction* ScaleBy::reverse() const {
    if (_factorX == 0.0f || _factorY == 0.0f) return nullptr;
    return ScaleBy::create(getDuration(), 1.0f / _factorX, 1.0f / _factorY);
}

}  // namespace stage
