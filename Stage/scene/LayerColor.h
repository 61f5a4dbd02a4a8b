#pragma once

#include "Stage/math/Color4B.h"
#include "Stage/scene/Layer.h"

namespace stage {

/// A layer filled with one colour over its content size: backdrops, dimming, fades. The colour's
/// alpha is the layer's opacity, so fading the layer fades the fill.
class LayerColor : public Layer {
public:
    /// Transparent black over the visible area.
    static LayerColor* create() { return createObject<LayerColor>(); }
    /// `color` over the visible area.
    static LayerColor* create(const Color4B& color) { return createObject<LayerColor>(color); }
    /// `color` over `width` x `height` design points.
    static LayerColor* create(const Color4B& color, float width, float height) {
        return createObject<LayerColor>(color, width, height);
    }

    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;
};

}  // namespace stage
