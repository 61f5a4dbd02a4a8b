/*
 * Turns an absolute move into a MoveBy whose displacement is worked out at each start.
 */
#include "Stage/actions/MoveTo.h"

#include "Stage/scene/Node.h"

namespace stage {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createObject<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    _end = position;
    return MoveBy::init(duration, Vec2());
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs the base start first, which reads _start from the target.
    _delta = _end - _start;
}

}  // namespace stage
