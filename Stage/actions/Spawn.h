#pragma once

#include <initializer_list>
#include <vector>

#include "Stage/actions/ActionInterval.h"
#include "Stage/base/RefPtr.h"

namespace stage {

/// Runs actions together, all starting at once; its duration is the longest of theirs. A child
/// that is shorter finishes at its own end and holds its final state.
class Spawn : public ActionInterval {
public:
    /// Retains each action; none may be null.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// Every child reversed, each delayed so that all end together; nullptr when a child has no
    /// reverse.
    FiniteTimeAction* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

}  // namespace stage
