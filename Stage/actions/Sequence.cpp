/*
 * Plays the children back to back by turning the sequence's progress into seconds and handing the
 * active child its own 0..1 share. One child is active at a time, tracked by _current and
 * _currentStarted, which update moves forwards and startWithTarget resets for a new run.
 */
#include "Stage/actions/Sequence.h"

#include <algorithm>
#include <cassert>

#include "Stage/scene/Node.h"

namespace stage {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.0f;
    for (FiniteTimeAction* action : actions) {
        assert(action != nullptr &&
               "Sequence: a null action in the list; check that each create() succeeded");
        _actions.emplace_back(action);
        // Sum of the durations before this child, so the first starts at 0.
        _startTimes.push_back(total);
        total += action->getDuration();
    }
    return ActionInterval::init(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // A child that has not started yet, or that update has already stopped, must not be stopped
    // here.
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // At the end the clock is ignored, since rounding could leave now just short of the last
    // child's end and that child unfinished.
    const bool finished = t >= 1.0f;
    const float now = t * getDuration();
    // One call may pass several children. With 1 s, 0 s and 2 s at t = 0.5, now is 1.5: the first
    // two finish here and the third gets 0.25.
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current].get();
        if (!_currentStarted) {
            action->startWithTarget(getTarget());
            _currentStarted = true;
        }
        const float duration = action->getDuration();
        const float start = _startTimes[_current];
        if (!finished && duration > 0.0f && now < start + duration) {
            action->update((now - start) / duration);
            return;
        }
        action->update(1.0f);
        // The child may have stopped this sequence (a removal, a stop of all actions).
        if (getTarget() == nullptr) return;
        action->stop();
        _currentStarted = false;
        ++_current;
    }
}

FiniteTimeAction* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (back == nullptr) return nullptr;
        reversed.push_back(back);
    }
    return Sequence::create(reversed);
}

}  // namespace stage
