#pragma once

#include "Stage/actions/EaseRateAction.h"

namespace stage {

/// Starts slowly when `rate` > 1: progress t becomes t^rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

    float ease(float t) const override;
};

}  // namespace stage
