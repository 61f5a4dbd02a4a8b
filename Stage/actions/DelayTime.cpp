/*
 * Builds a wait whose time is counted by ActionInterval's step.
 */
#include "Stage/actions/DelayTime.h"

#include "Stage/scene/Node.h"

namespace stage {

DelayTime* DelayTime::create(float duration) {
    return createObject<DelayTime>(duration);
}

}  // namespace stage
