#pragma once

#include <functional>
#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/input/EventListener.h"
#include "Stage/input/EventListenerKeyboard.h"
#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/input/KeyCode.h"
#include "Stage/input/Touch.h"
#include "Stage/math/Vec2.h"

namespace stage {

class Node;

/// Hands touches and keys to the listeners of the nodes on stage, front-most drawn node first.
///
/// Backends call the `dispatch…` functions with locations already in design points (y upwards).
/// Only nodes in the root's tree (the running scene) hear events, and only while they and all their
/// ancestors are visible. A touch goes, on began, to each listener in turn until one that claims
/// it swallows; later phases go only to the listeners that claimed it, as long as their node is
/// still on stage. Callbacks may add and remove listeners and nodes: dispatch walks copies.
/// Main thread only.
class EventDispatcher {
public:
    /// One input as a backend handed it in, before any listener or scene change filtered it.
    struct Input {
        enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyReleased };
        Kind kind = Kind::TouchBegan;
        int id = 0;
        Vec2 location;
        KeyCode key = KeyCode::None;
    };
    /// Hears every input given to the `dispatch…` functions, first (a recorder of play); empty for
    /// none.
    void setInputTap(std::function<void(const Input&)> tap) { _tap = std::move(tap); }

    /// Registers `listener` for `node`; retains the listener until it is removed or the node is
    /// destroyed. Asserts when the listener is already registered.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Ignores a listener that is not registered.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    bool hasEventListener(const EventListener* listener) const;

    /// The tree whose nodes hear events; the engine sets its running scene, and nullptr while
    /// scenes change so that nothing is touched half-way through a fade.
    void setRoot(Node* root) { _root = root; }
    Node* getRoot() const { return _root; }

    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyReleased(KeyCode code);

    /// True when `node` is running and it and every ancestor are visible.
    static bool isOnStage(const Node* node);

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
    };
    enum class Phase { Moved, Ended, Cancelled };

    /// Listeners of type `L` whose nodes are on stage in the root's tree, front-most first.
    template <typename L>
    std::vector<RefPtr<L>> listenersFrontToBack() const;
    void collectInDrawingOrder(Node* node, std::vector<Node*>& out) const;
    void dispatchTouchPhase(int id, const Vec2& location, Phase phase);
    void tap(Input::Kind kind, int id, const Vec2& location, KeyCode key = KeyCode::None) const {
        if (_tap) _tap(Input{kind, id, location, key});
    }
    /// Whether the listener may still hear events (registered, enabled, node on stage).
    static bool canHear(const EventListener& listener);

    std::vector<RefPtr<EventListener>> _listeners;
    std::vector<ActiveTouch> _touches;
    Node* _root = nullptr;
    std::function<void(const Input&)> _tap;
};

}  // namespace stage
