#pragma once

#include "Stage/actions/Action.h"

namespace stage {

/// An action with a known length: an interval action, an instant one, or a group of them.
class FiniteTimeAction : public Action {
public:
    /// Seconds; 0 for instant actions.
    float getDuration() const { return _duration; }

    /// A new action that plays this one backwards (autoreleased), or nullptr when there is none
    /// (actions towards an absolute value, calls).
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    void setDuration(float seconds) { _duration = seconds; }

private:
    float _duration = 0.0f;
};

}  // namespace stage
