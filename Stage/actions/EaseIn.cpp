/*
 * Raises clamped progress to the rate: with rate 2, 0.5 becomes 0.25.
 */
#include "Stage/actions/EaseIn.h"

#include "Stage/scene/Node.h"

namespace stage {

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return createObject<EaseIn>(inner, rate);
}

float EaseIn::ease(float t) const {
    return clampedPower(t, getRate());
}

}  // namespace stage
