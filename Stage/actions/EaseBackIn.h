#pragma once

#include "Stage/actions/ActionEase.h"

namespace stage {

/// Pulls back a little before moving: the inner progress dips to about -0.1 before rising to 1.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);

    float ease(float t) const override;
    /// A back-out ease of the reversed inner action; nullptr when that has no reverse.
    FiniteTimeAction* reverse() const override;
};

}  // namespace stage
