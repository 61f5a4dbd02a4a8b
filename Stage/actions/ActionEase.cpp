/*
 * Forwards start, stop and reshaped progress to the inner action; the inner action's own step is
 * not called here.
 */
#include "Stage/actions/ActionEase.h"

#include <cassert>

namespace stage {

bool ActionEase::init(ActionInterval* inner) {
    assert(inner != nullptr && "an ease needs an action to ease; check that its create() succeeded");
    _inner = inner;
    return ActionInterval::init(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // With an ease-in of rate 2, t = 0.5 reaches the inner action as 0.25.
    _inner->update(ease(t));
}

}  // namespace stage
