#pragma once

#include <functional>
#include <string>

#include "Stage/base/RefPtr.h"
#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/input/Touch.h"
#include "Stage/scene/Node.h"
#include "Stage/ui/WidgetCallback.h"

namespace stage {

/// The phases a widget reports to its touch-event callback.
enum class TouchEventType {
    Began,     ///< a finger went down inside the widget
    Moved,     ///< that finger moved (inside or outside)
    Ended,     ///< that finger lifted inside the widget: a click
    Canceled,  ///< that finger lifted outside, or the touch was cancelled
};

/// A node the player interacts with: the base of every control a layout file or a screen makes
/// (panels, buttons, images, texts, text fields, loading bars, sliders).
///
/// A widget starts enabled and bright, anchored at its centre, and deaf to touches. With touch
/// enabled it claims a touch that begins inside its content box (while it is enabled and on
/// stage), swallows it unless told otherwise, and reports the phases to its callback. The widget
/// searches (`findByName`, `findByTag`) know widgets apart from other nodes: they enter widget
/// children only, so the controls of a layout are found through its widget branches.
class Widget : public Node {
public:
    using TouchEventCallback = WidgetCallback<TouchEventType>::Function;

    static Widget* create() { return createObject<Widget>(); }
    bool init() override;
    ~Widget() override;

    /// Registers (or removes) the widget's touch listener with the engine's event dispatcher, at
    /// the widget's place in the drawing order.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener.get() != nullptr; }
    /// Whether a claimed touch is kept from the nodes behind; on by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }

    /// The callback for every phase (replacing any earlier one); the widget itself is the sender.
    /// See `WidgetCallback` for what the callback may do.
    void addTouchEventListener(TouchEventCallback callback) { _touchEventCallback.set(std::move(callback)); }

    /// A size set here is kept: a picture loaded later no longer resizes the widget.
    void setContentSize(const Size& size) override;

    /// Whether `worldPoint` (design points) lies in the content box.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// True while a claimed finger is down inside the widget.
    bool isHighlighted() const { return _highlighted; }

    /// A disabled widget takes no touches; a button shows its disabled picture.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// A widget that is not bright is drawn in its disabled look but still works.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }

    /// The first widget named `name`, depth first and in child order, starting with `start`
    /// itself; only widget children are entered (the children of a plain node, a sprite or a
    /// layer below `start` are not looked at). `start` itself may be any node. Returns nullptr
    /// when nothing matches or `start` is null.
    static Widget* findByName(Node* start, const std::string& name);
    /// The same walk, matching the node tag.
    static Widget* findByTag(Node* start, int tag);

protected:
    /// The size the widget's picture gives it; it becomes the content size unless one was set.
    void setNaturalSize(const Size& size);
    /// Whether the touch that begins at `touch` is the widget's; by default when it is enabled
    /// and the touch is inside. Called for every touch that reaches the listener.
    virtual bool claimsTouch(const Touch& touch);
    /// The content box in the node's local space, as the widget draws it.
    Rect localBox() const { return Rect(Vec2::zero(), getContentSize()); }

    /// Called when the highlight changes (a button swaps its picture and zooms).
    virtual void onPressStateChanged() {}
    /// The touch phases after the widget's own handling; overrides call the base, which reports to
    /// the callback. `touch` is in design points.
    virtual void onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch, bool inside);
    virtual void onTouchCancelled(const Touch& touch);

private:
    void setHighlighted(bool highlighted);

    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _sizeChosen = false;
    RefPtr<EventListenerTouchOneByOne> _touchListener;
    WidgetCallback<TouchEventType> _touchEventCallback;
};

}  // namespace stage
