#pragma once

#include "Stage/actions/FiniteTimeAction.h"

namespace stage {

/// An action that does all its work in one step (a call, a removal).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    /// Applies `update(1)` once.
    void step(float dt) override;
    bool isDone() const override { return _done; }

private:
    bool _done = false;
};

}  // namespace stage
