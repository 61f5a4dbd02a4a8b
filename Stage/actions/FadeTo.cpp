/*
 * Interpolates from the opacity read at each start to the stored end value.
 */
#include "Stage/actions/FadeTo.h"

#include <algorithm>

#include "Stage/scene/Node.h"

namespace stage {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createObject<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    _end = opacity;
    return ActionInterval::init(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    const float value =
        static_cast<float>(_start) + (static_cast<float>(_end) - static_cast<float>(_start)) * t;
    // From 200 to 255, t = 1.1 gives 260.5, held at 255; converting an out-of-range float to
    // uint8_t is undefined.
    getTarget()->setOpacity(static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)));
}

}  // namespace stage
