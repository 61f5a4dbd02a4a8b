/*
 * Turns touches into press phases, keeps the highlight in step with the finger, and searches node
 * trees for widgets. Enabling touch creates a listener whose handlers capture the widget and
 * forward to its virtual touch methods. Each of those settles the highlight first and calls the
 * stored callback last, because the callback may remove the widget, which is held only until that
 * call returns. The content size has two sources, and an explicit size wins over the picture's.
 */
#include "Stage/ui/Widget.h"

#include "Stage/core/Engine.h"
#include "Stage/input/EventListenerTouchOneByOne.h"

namespace stage {
namespace {

template <typename Matches>
Widget* findWidget(Node* node, const Matches& matches) {
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && matches(*widget)) return widget;
    for (Node* child : node->getChildren()) {
        if (!dynamic_cast<Widget*>(child)) continue;
        if (Widget* found = findWidget(child, matches)) return found;
    }
    return nullptr;
}

}  // namespace

bool Widget::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Widget::~Widget() {
    // The listener's handlers capture this, so it has to leave the dispatcher before the widget's
    // memory goes. Virtual calls made from here reach Widget's own versions, since the derived
    // parts are already destroyed.
    setTouchEnabled(false);
}

void Widget::setTouchEnabled(bool enabled) {
    // Enabling twice would overwrite the only pointer to the first listener, leaving it registered
    // with nothing to remove it by.
    if (enabled == isTouchEnabled()) return;
    EventDispatcher& dispatcher = Engine::instance().eventDispatcher();
    if (!enabled) {
        dispatcher.removeEventListener(_touchListener.get());
        _touchListener.reset();
        // The finger may still be down, and the removed listener can no longer clear the
        // highlight. The callback is not told.
        setHighlighted(false);
        return;
    }
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(_swallowTouches);
    _touchListener->onTouchBegan = [this](const Touch& touch) {
        if (!claimsTouch(touch)) return false;
        onTouchBegan(touch);
        return true;
    };
    _touchListener->onTouchMoved = [this](const Touch& touch) { onTouchMoved(touch); };
    _touchListener->onTouchEnded = [this](const Touch& touch) {
        onTouchEnded(touch, hitTest(touch.getLocation()));
    };
    _touchListener->onTouchCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
    dispatcher.addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::setContentSize(const Size& size) {
    // Nothing resets this flag, so later natural sizes are ignored for the widget's whole life.
    _sizeChosen = true;
    Node::setContentSize(size);
}

void Widget::setNaturalSize(const Size& size) {
    if (!_sizeChosen) Node::setContentSize(size);
}

bool Widget::claimsTouch(const Touch& touch) {
    return _enabled && hitTest(touch.getLocation());
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const AffineTransform nodeToWorld = getNodeToWorldTransform();
    // A widget scaled to nothing (a popup at the start of its entrance) has no area to hit.
    if (!nodeToWorld.isInvertible()) return false;
    // Testing in local space covers position, scale and rotation at once. With the local origin at
    // world (10, 10) and scale 2, world (110, 50) becomes local (50, 20), which is inside a 100 by
    // 40 box.
    const Vec2 local = nodeToWorld.inverted().apply(worldPoint);
    return Rect(Vec2::zero(), getContentSize()).containsPoint(local);
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) setHighlighted(false);
}

void Widget::setBright(bool bright) {
    _bright = bright;
}

void Widget::setHighlighted(bool highlighted) {
    // Moves call this repeatedly, so the early return keeps onPressStateChanged to real changes.
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

void Widget::onTouchBegan(const Touch&) {
    setHighlighted(true);
    _touchEventCallback.call(this, TouchEventType::Began);
}

void Widget::onTouchMoved(const Touch& touch) {
    setHighlighted(hitTest(touch.getLocation()));
    _touchEventCallback.call(this, TouchEventType::Moved);
}

void Widget::onTouchEnded(const Touch&, bool inside) {
    setHighlighted(false);
    _touchEventCallback.call(this, inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(const Touch&) {
    setHighlighted(false);
    _touchEventCallback.call(this, TouchEventType::Canceled);
}

Widget* Widget::findByName(Node* start, const std::string& name) {
    if (!start) return nullptr;
    return findWidget(start, [&](const Widget& widget) { return widget.getName() == name; });
}

Widget* Widget::findByTag(Node* start, int tag) {
    if (!start) return nullptr;
    return findWidget(start, [&](const Widget& widget) { return widget.getTag() == tag; });
}

}  // namespace stage
