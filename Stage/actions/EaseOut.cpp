/*
 * Raises clamped progress to the inverse of the rate: with rate 2, 0.25 becomes 0.5.
 */
#include "Stage/actions/EaseOut.h"

#include "Stage/scene/Node.h"

namespace stage {

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createObject<EaseOut>(inner, rate);
}

float EaseOut::ease(float t) const {
    return clampedPower(t, 1.0f / getRate());
}

}  // namespace stage
