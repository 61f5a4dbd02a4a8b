/*
 * Takes the target off its parent when the action's single step runs.
 */
#include "Stage/actions/RemoveSelf.h"

#include "Stage/scene/Node.h"

namespace stage {

RemoveSelf* RemoveSelf::create() {
    return createObject<RemoveSelf>();
}

void RemoveSelf::update(float t) {
    (void)t;
    getTarget()->removeFromParent(true);
}

}  // namespace stage
