#pragma once

#include "Stage/base/Ref.h"

namespace stage {

class Node;

/// Something that changes a node over time. The node's action manager drives it: it calls
/// `startWithTarget` when the action first runs (once the node is on stage), then `step` once per
/// frame until `isDone`, then `stop`.
///
/// An action runs on one node at a time. Groups (sequence, spawn) may run the same child several
/// times one after another: every start resets it.
class Action : public Ref {
public:
    /// Tag of an action that was given none.
    static constexpr int kInvalidTag = -1;

    /// Binds the action to `target` and resets its progress.
    virtual void startWithTarget(Node* target);
    /// Ends the action where it stands; the target is forgotten.
    virtual void stop();
    /// Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    /// Sets the state for progress `t`: 0 at the start, 1 at the end. Eases may pass values a little
    /// outside 0..1 (overshoot).
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    /// The node the action is running on, or nullptr when it is not running.
    Node* getTarget() const { return _target; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

protected:
    Action() = default;

private:
    Node* _target = nullptr;
    int _tag = kInvalidTag;
};

}  // namespace stage
