/*
 * Holds the target as a plain pointer between start and stop.
 */
#include "Stage/actions/Action.h"

namespace stage {

void Action::startWithTarget(Node* target) {
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

}  // namespace stage
