/*
 * Runs the children side by side on one clock: update turns t into seconds and divides by each
 * child's own duration. _finished marks the children already stopped; update and stop both consult
 * it, so a finished child is neither updated nor stopped again in that run.
 */
#include "Stage/actions/Spawn.h"

#include <algorithm>
#include <cassert>

#include "Stage/actions/DelayTime.h"
#include "Stage/actions/Sequence.h"
#include "Stage/scene/Node.h"

namespace stage {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        assert(action != nullptr && "Spawn: a null action in the list; check that each create() succeeded");
        _actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    _finished.assign(_actions.size(), false);
    return ActionInterval::init(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the marks left by an earlier run; without this a repeated spawn would skip its
    // children.
    _finished.assign(_actions.size(), false);
    for (auto& action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) _actions[i]->stop();
        _finished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = t * getDuration();
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions[i].get();
        const float duration = action->getDuration();
        // The zero-duration test also guards the division below. For children of 1 s and 4 s at t
        // = 0.5, now is 2: the first gets 1 and is stopped, the second gets 0.5.
        const bool ends = t >= 1.0f || duration <= 0.0f || now >= duration;
        action->update(ends ? 1.0f : now / duration);
        // The child may have stopped this spawn.
        if (getTarget() == nullptr) return;
        if (ends) {
            action->stop();
            _finished[i] = true;
        }
    }
}

FiniteTimeAction* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : _actions) {
        FiniteTimeAction* back = action->reverse();
        if (back == nullptr) return nullptr;
        // Of children lasting 1 s and 3 s, the reversed first one waits 2 s and so ends with the
        // other.
        const float wait = getDuration() - action->getDuration();
        reversed.push_back(wait > 0.0f ? Sequence::create({DelayTime::create(wait), back}) : back);
    }
    return Spawn::create(reversed);
}

}  // namespace stage
