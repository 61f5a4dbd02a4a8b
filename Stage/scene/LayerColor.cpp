/*
 * Fills the node's content box with one untextured quad, taking the colour from the node's
 * displayed colour and opacity, so tints and fades passed down from parents reach the fill.
 */
#include "Stage/scene/LayerColor.h"

#include "Stage/render/DrawList.h"

namespace stage {

bool LayerColor::init() {
    return init(Color4B(0, 0, 0, 0));
}

bool LayerColor::init(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!init(color)) return false;
    // Replaces the visible size that Layer::init set; its anchor settings stay.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    list.addBox(nullptr, getShaderProgram(), BlendMode::Premultiplied, nodeToWorld, getContentSize(),
                premultipliedColor(Color4B(getDisplayedColor(), opacity)));
}

}  // namespace stage
