#pragma once

#include "Stage/actions/FadeTo.h"

namespace stage {

/// Fades the target to full transparency (0) from the opacity it has at start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }

    void startWithTarget(Node* target) override;
    /// A fade-in of the same duration.
    FiniteTimeAction* reverse() const override;
};

}  // namespace stage
