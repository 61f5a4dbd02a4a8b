#pragma once

#include "Stage/actions/ActionInterval.h"

namespace stage {

/// Waits; used between the steps of a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    void update(float t) override { (void)t; }
    FiniteTimeAction* reverse() const override { return DelayTime::create(getDuration()); }
};

}  // namespace stage
