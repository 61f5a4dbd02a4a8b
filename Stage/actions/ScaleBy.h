#pragma once

#include "Stage/actions/ScaleTo.h"

namespace stage {

/// Multiplies the target's scales by the given factors over the duration.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    /// Divides by the factors; nullptr when a factor is 0.
    FiniteTimeAction* reverse() const override;

private:
    float _factorX = 1.0f, _factorY = 1.0f;
};

}  // namespace stage
