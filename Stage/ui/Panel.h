#pragma once

#include "Stage/math/Color4B.h"
#include "Stage/ui/Widget.h"

namespace stage {

/// A widget that groups other widgets (the searches enter it), optionally over a solid colour
/// filling its content box. Anchored at its bottom-left corner, like a plain node.
class Panel : public Widget {
public:
    static Panel* create() { return createObject<Panel>(); }
    bool init() override;

    /// Fills the content box with `color` (straight alpha) under the children.
    void setBackgroundColor(const Color4B& color);
    void clearBackgroundColor() { _hasBackground = false; }
    bool hasBackgroundColor() const { return _hasBackground; }
    const Color4B& getBackgroundColor() const { return _background; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    bool _hasBackground = false;
    Color4B _background;
};

}  // namespace stage
