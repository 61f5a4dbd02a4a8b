#pragma once

#include "Stage/actions/ActionEase.h"

namespace stage {

/// Overshoots a little and settles: the inner progress rises to about 1.1 before coming back to 1.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);

    float ease(float t) const override;
    /// A back-in ease of the reversed inner action; nullptr when that has no reverse.
    FiniteTimeAction* reverse() const override;
};

}  // namespace stage
