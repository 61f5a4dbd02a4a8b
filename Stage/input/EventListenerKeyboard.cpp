/*
 * Creates keyboard listeners through the shared `createObject` helper, without further setup.
 */
#include "Stage/input/EventListenerKeyboard.h"

#include "Stage/scene/Node.h"

namespace stage {

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createObject<EventListenerKeyboard>();
}

}  // namespace stage
