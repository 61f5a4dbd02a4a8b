#pragma once

#include "Stage/actions/RotateBy.h"

namespace stage {

/// Turns the target to an angle in degrees the short way round (at most 180 degrees either way);
/// the final rotation is the given angle itself.
class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// An absolute turn has no reverse.
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    float _end = 0.0f;
};

}  // namespace stage
