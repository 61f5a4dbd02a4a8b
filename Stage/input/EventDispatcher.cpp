/*
 * Routes touches and key releases to the listeners attached to scene nodes, front-most drawn node
 * first. The start of a touch takes an ordered snapshot of listeners from the root's tree and
 * keeps those that claim it in `_touches`; moves, ends and cancellations skip that walk and go
 * straight to the stored claimants. A key release takes a fresh snapshot and has no claimants.
 * Since callbacks can change the scene or the listener list midway, a listener is tested with
 * `canHear` just before it is called.
 */
#include "Stage/input/EventDispatcher.h"

#include <algorithm>
#include <cassert>

#include "Stage/input/EventListenerKeyboard.h"
#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/scene/Node.h"

namespace stage {

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(listener != nullptr && node != nullptr && "a listener needs a node to follow");
    assert(!listener->isRegistered() && "this listener is already registered; create one per node");
    // This pointer does not keep the node alive, so the node's listeners must be dropped before it
    // is freed.
    listener->_node = node;
    _listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    const auto it = std::find_if(_listeners.begin(), _listeners.end(),
                                 [&](const auto& registered) { return registered.get() == listener; });
    if (it == _listeners.end()) return;
    // Clearing the node makes `canHear` false for copies still held by a running dispatch or a
    // claimed touch, so the listener falls silent at once.
    listener->_node = nullptr;
    // Erasing may free the listener; nothing below touches it.
    _listeners.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    std::vector<RefPtr<EventListener>> kept;
    for (auto& listener : _listeners) {
        if (listener->getNode() == node) {
            listener->_node = nullptr;
        } else {
            kept.push_back(std::move(listener));
        }
    }
    // The dropped listeners stay in the old list until `kept` goes out of scope, when `_listeners`
    // is already complete.
    _listeners.swap(kept);
}

bool EventDispatcher::hasEventListener(const EventListener* listener) const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [&](const auto& registered) { return registered.get() == listener; });
}

bool EventDispatcher::isOnStage(const Node* node) {
    if (node == nullptr || !node->isRunning()) return false;
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// The root is not consulted here, so a finger claimed before the root became null still reaches
// its claimants while their nodes run and are visible.
bool EventDispatcher::canHear(const EventListener& listener) {
    return listener.isRegistered() && listener.isEnabled() && isOnStage(listener.getNode());
}

void EventDispatcher::collectInDrawingOrder(Node* node, std::vector<Node*>& out) const {
    // The same walk as drawing: hidden subtrees are skipped, children below z 0 come first.
    if (!node->isVisible()) return;
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z, as it stops at the first one not below 0. Children
    // at z -1, 0 and 2 give: -1, the node itself, 0, 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInDrawingOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawingOrder(children[i], out);
}

// The returned references keep the listeners alive even if a callback unregisters them during the
// dispatch.
template <typename L>
std::vector<RefPtr<L>> EventDispatcher::listenersFrontToBack() const {
    std::vector<RefPtr<L>> ordered;
    if (_root == nullptr || !_root->isRunning()) return ordered;
    std::vector<Node*> drawn;
    collectInDrawingOrder(_root, drawn);
    // Drawn last is front-most; of one node's listeners the one added last comes first.
    for (auto node = drawn.rbegin(); node != drawn.rend(); ++node) {
        for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it) {
            if ((*it)->getNode() != *node || !(*it)->isEnabled()) continue;
            if (auto* typed = dynamic_cast<L*>(it->get())) ordered.emplace_back(typed);
        }
    }
    return ordered;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    tap(Input::Kind::TouchBegan, id, location);
    // A second began for a finger still down means its end was lost: forget the old claims.
    std::erase_if(_touches, [id](const ActiveTouch& t) { return t.touch.getId() == id; });
    ActiveTouch active{Touch(id, location), {}};
    // If A claims without swallowing, B declines and C claims and swallows, the claimants are A
    // and C, and listeners behind C are not asked.
    for (const auto& listener : listenersFrontToBack<EventListenerTouchOneByOne>()) {
        // An earlier callback may have removed, hidden or taken this listener's node off stage.
        if (!canHear(*listener) || !listener->onTouchBegan) continue;
        // A copy, so that a callback may replace itself while it runs.
        const auto began = listener->onTouchBegan;
        if (!began(active.touch)) continue;
        active.claimants.push_back(listener);
        if (listener->isSwallowTouches()) break;
    }
    // An unclaimed finger leaves no record, so its later phases stop at the lookup in
    // `dispatchTouchPhase`.
    if (!active.claimants.empty()) _touches.push_back(std::move(active));
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    tap(Input::Kind::TouchMoved, id, location);
    dispatchTouchPhase(id, location, Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    tap(Input::Kind::TouchEnded, id, location);
    dispatchTouchPhase(id, location, Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    tap(Input::Kind::TouchCancelled, id, location);
    dispatchTouchPhase(id, location, Phase::Cancelled);
}

void EventDispatcher::dispatchTouchPhase(int id, const Vec2& location, Phase phase) {
    const auto it =
        std::find_if(_touches.begin(), _touches.end(), [id](const auto& t) { return t.touch.getId() == id; });
    if (it == _touches.end()) return;  // nobody claimed this finger
    // Moving before copying gives callbacks the new delta: from (10, 10) to (14, 10) it is (4, 0).
    // An end or cancellation shifts the previous location too.
    it->touch.moveTo(location);
    // Work on a copy: the touch record goes away at its end, and callbacks may begin new touches.
    const ActiveTouch active = *it;
    // Erasing before the callbacks run means a touch they begin with the same id gets its own
    // record, which this call leaves alone.
    if (phase != Phase::Moved) _touches.erase(it);
    for (const auto& listener : active.claimants) {
        if (!canHear(*listener)) continue;
        const auto callback = phase == Phase::Moved   ? listener->onTouchMoved
                              : phase == Phase::Ended ? listener->onTouchEnded
                                                      : listener->onTouchCancelled;
        if (callback) callback(active.touch);
    }
}

void EventDispatcher::dispatchKeyReleased(KeyCode code) {
    tap(Input::Kind::KeyReleased, 0, Vec2(), code);
    for (const auto& listener : listenersFrontToBack<EventListenerKeyboard>()) {
        if (canHear(*listener) && listener->onKeyReleased) listener->onKeyReleased(code);
    }
}

}  // namespace stage
