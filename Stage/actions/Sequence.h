#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "Stage/actions/ActionInterval.h"
#include "Stage/base/RefPtr.h"

namespace stage {

/// Runs actions one after another; its duration is the sum of theirs. Each child starts when the
/// one before it has finished, from the target's state at that moment; instant children run at
/// their place in time. The same action may appear more than once.
///
/// A child that stops the sequence (a call that removes the target, for example) ends it there.
/// Progress only moves forwards: an ease that overshoots below 0 or above 1 is meant for single
/// actions, not for a sequence.
class Sequence : public ActionInterval {
public:
    /// Retains each action; none may be null. An empty list makes an instant, empty sequence.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The reversed children in reverse order; nullptr when a child has no reverse.
    FiniteTimeAction* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    /// Start time of each child in seconds from the sequence's start.
    std::vector<float> _startTimes;
    size_t _current = 0;
    bool _currentStarted = false;
};

}  // namespace stage
