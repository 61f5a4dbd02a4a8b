/*
 * Maps each event kind to a string literal that callers need not free, and other values to an
 * empty string.
 */
#include "Stage/anim/ArmatureEvent.h"

namespace stage {

const char* ArmatureEvent::typeName(Type type) {
    switch (type) {
        case Type::Start:
            return "start";
        case Type::LoopComplete:
            return "loopComplete";
        case Type::Complete:
            return "complete";
        case Type::FrameEvent:
            return "frameEvent";
    }
    return "";
}

}  // namespace stage
