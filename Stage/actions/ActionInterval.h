#pragma once

#include "Stage/actions/FiniteTimeAction.h"

namespace stage {

/// An action spread over a duration. Derive from it and override `update(t)` to make a custom
/// timed action; call the base `startWithTarget` first in an override.
///
/// Timing: the first step after a start applies progress 0 (the action starts at the moment it is
/// started); each later step adds its dt. The last step applies exactly 1.
class ActionInterval : public FiniteTimeAction {
public:
    /// `seconds` >= 0; a duration of 0 applies progress 1 on the first step.
    bool init(float seconds);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds since the start.
    float getElapsed() const { return _elapsed; }

private:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

}  // namespace stage
