/*
 * Draws one untextured quad over the content box, and only while a background colour is set. The
 * node's displayed colour and opacity are multiplied in at each draw, so the stored colour stays
 * as it was given.
 */
#include "Stage/ui/Panel.h"

#include "Stage/math/ColorMath.h"
#include "Stage/ui/QuadDrawing.h"

namespace stage {

bool Panel::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::zero());
    return true;
}

void Panel::setBackgroundColor(const Color4B& color) {
    _background = color;
    _hasBackground = true;
}

void Panel::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    if (!_hasBackground) return;
    const Color4B color = modulate(_background, getDisplayedColor(), getDisplayedOpacity());
    QuadDrawing::addQuad(list, nullptr, getShaderProgram(), BlendMode::Premultiplied, nodeToWorld, localBox(),
                         Rect(0, 0, 1, 1), premultipliedColor(color));
}

}  // namespace stage
