#pragma once

#include "Stage/actions/EaseRateAction.h"

namespace stage {

/// Ends slowly when `rate` > 1: progress t becomes t^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

    float ease(float t) const override;
};

}  // namespace stage
