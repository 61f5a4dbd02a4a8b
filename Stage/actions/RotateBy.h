#pragma once

#include "Stage/actions/ActionInterval.h"

namespace stage {

/// Turns the target by an angle in degrees (clockwise for positive) from its rotation at start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

protected:
    float _delta = 0.0f;
    float _start = 0.0f;
};

}  // namespace stage
