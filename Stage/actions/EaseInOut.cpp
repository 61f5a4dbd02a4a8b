#include "Stage/actions/EaseInOut.h"

#include "Stage/scene/Node.h"

namespace stage {

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return createObject<EaseInOut>(inner, rate);
}

float EaseInOut::ease(float t) const {
    // Two halves of the power curve, each squeezed into half the time.
    if (t < 0.5f) return 0.5f * clampedPower(2.0f * t, getRate());
    return 1.0f - 0.5f * clampedPower(2.0f - 2.0f * t, getRate());
}

}  // namespace stage
