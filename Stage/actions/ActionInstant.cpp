/*
 * Completes in a single step, whatever dt is; a new start rearms it.
 */
#include "Stage/actions/ActionInstant.h"

namespace stage {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    _done = true;
    update(1.0f);
}

}  // namespace stage
