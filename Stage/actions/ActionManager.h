#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Stage/base/RefPtr.h"

namespace stage {

class Action;
class Node;

/// The running actions of every node, stepped once per frame by the engine after the scheduled
/// updates. Nodes reach it through `runAction` and friends.
///
/// A node's actions are paused while it is off stage. An action starts (`startWithTarget`, which
/// reads the node's state) at once when its node is on stage, and otherwise on its first frame on
/// stage, so actions queued before a node enters start from the node as it enters.
/// The manager holds one reference to each action until it finishes or is stopped. Actions may
/// start and stop actions (their own included) from inside a step: the frame walks copies.
class ActionManager {
public:
    /// Starts `action` now unless `paused`. Asserts when it is already running somewhere: run a new
    /// action instead.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    /// The first of the target's actions with this tag, or nullptr.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    /// Steps every action of every target that is not paused; called by the engine's frame.
    void update(float dt);

private:
    struct Running {
        RefPtr<Action> action;
        bool started = false;
    };
    struct Element {
        Node* target;
        std::vector<Running> actions;
        bool paused;
        bool removed = false;
    };
    Element* find(const Node* target) const;
    void removeElement(const Node* target);
    /// Takes `action` out of the element and stops it if it had started.
    void detach(Element& element, size_t index);

    std::vector<std::shared_ptr<Element>> _elements;
};

}  // namespace stage
