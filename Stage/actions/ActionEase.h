#pragma once

#include "Stage/actions/ActionInterval.h"
#include "Stage/base/RefPtr.h"

namespace stage {

/// Runs an inner interval action with its progress reshaped by an easing curve. The ease lasts as
/// long as the inner action and owns one reference to it.
class ActionEase : public ActionInterval {
public:
    /// `inner` must not be null.
    bool init(ActionInterval* inner);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return _inner.get(); }
    /// The curve: maps progress 0..1 to the inner action's progress (0 at 0, 1 at 1).
    virtual float ease(float t) const = 0;

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace stage
