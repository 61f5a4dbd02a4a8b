#pragma once

#include "Stage/actions/EaseRateAction.h"

namespace stage {

/// Starts and ends slowly when `rate` > 1: t^rate on the first half, mirrored on the second,
/// both scaled to meet at (0.5, 0.5).
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);

    float ease(float t) const override;
};

}  // namespace stage
