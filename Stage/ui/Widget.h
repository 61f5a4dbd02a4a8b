#pragma once

#include <string>

#include "Stage/scene/Node.h"

namespace stage {

/// A node the player interacts with: the base of every control a layout file or a screen makes
/// (panels, buttons, images, texts, text fields, loading bars, sliders).
///
/// A widget starts enabled and bright, anchored at its centre. The widget searches
/// (`findByName`, `findByTag`) know widgets apart from other nodes: they enter widget children
/// only, so the controls of a layout are found through its widget branches.
class Widget : public Node {
public:
    static Widget* create() { return createObject<Widget>(); }
    bool init() override;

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

private:
    bool _enabled = true;
    bool _bright = true;
};

}  // namespace stage
