#pragma once

#include "Stage/actions/ActionEase.h"

namespace stage {

/// A power ease with a rate. Progress outside 0..1 is held within it before the curve is applied.
class EaseRateAction : public ActionEase {
public:
    /// `rate` > 0.
    bool init(ActionInterval* inner, float rate);
    float getRate() const { return _rate; }

protected:
    /// `t` held within 0..1 and raised to `power`.
    static float clampedPower(float t, float power);

private:
    float _rate = 1.0f;
};

}  // namespace stage
