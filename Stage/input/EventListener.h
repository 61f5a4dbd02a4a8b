#pragma once

#include "Stage/base/Ref.h"

namespace stage {

class Node;

/// A set of callbacks registered with the event dispatcher for one node. The listener hears
/// events only while its node is on stage (running) and shown (it and every ancestor visible), and
/// in the front-to-back order in which nodes are drawn.
class EventListener : public Ref {
public:
    /// A disabled listener is skipped but stays registered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    /// The node the listener was registered for; nullptr when not registered.
    Node* getNode() const { return _node; }
    bool isRegistered() const { return _node != nullptr; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    Node* _node = nullptr;
    bool _enabled = true;
};

}  // namespace stage
