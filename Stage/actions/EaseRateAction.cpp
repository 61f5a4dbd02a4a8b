/*
 * Stores the rate and supplies the power curve.
 */
#include "Stage/actions/EaseRateAction.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace stage {

bool EaseRateAction::init(ActionInterval* inner, float rate) {
    assert(rate > 0.0f && "an ease rate must be positive");
    _rate = rate;
    return ActionEase::init(inner);
}

float EaseRateAction::clampedPower(float t, float power) {
    // Clamping also spares pow a negative base, which gives NaN with a fractional power.
    return std::pow(std::clamp(t, 0.0f, 1.0f), power);
}

}  // namespace stage
