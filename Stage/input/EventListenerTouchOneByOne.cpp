/*
 * Creates touch listeners through the shared `createObject` helper, with no callbacks set.
 */
#include "Stage/input/EventListenerTouchOneByOne.h"

#include "Stage/scene/Node.h"

namespace stage {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createObject<EventListenerTouchOneByOne>();
}

}  // namespace stage
