#pragma once

#include "Stage/actions/FadeTo.h"

namespace stage {

/// Fades the target to full opacity (255) from the opacity it has at start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }

    void startWithTarget(Node* target) override;
    /// A fade-out of the same duration.
    FiniteTimeAction* reverse() const override;
};

}  // namespace stage
