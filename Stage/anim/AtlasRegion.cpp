#include "Stage/anim/AtlasRegion.h"

namespace stage {

const AtlasRegion* AtlasRegion::find(const std::vector<AtlasRegion>& regions, const std::string& name) {
    for (const AtlasRegion& region : regions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

void AtlasRegion::appendQuad(DrawList& list, const Texture2D* page, float pageWidth, float pageHeight,
                             const AffineTransform& frameToWorld, Color4B color, BlendMode blend) const {
    const float left = static_cast<float>(offsetX);
    const float bottom = static_cast<float>(offsetY);
    const float right = left + static_cast<float>(width);
    const float top = bottom + static_cast<float>(height);
    // Page corners of the picture's bottom-left, bottom-right, top-right and top-left, in page
    // pixels from the page's top-left. A picture stored turned clockwise has its bottom-left at
    // the top-left of its box in the page and its top edge along the box's right side.
    const float x0 = static_cast<float>(x);
    const float y0 = static_cast<float>(y);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const Vec2 straight[4] = {{x0, y0 + h}, {x0 + w, y0 + h}, {x0 + w, y0}, {x0, y0}};
    const Vec2 turned[4] = {{x0, y0}, {x0, y0 + w}, {x0 + h, y0 + w}, {x0 + h, y0}};
    const Vec2* texels = rotated ? turned : straight;
    const Vec2 frame[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 world = frameToWorld.apply(frame[i]);
        corners[i] = {world.x,
                      world.y,
                      color.r,
                      color.g,
                      color.b,
                      color.a,
                      texels[i].x / pageWidth,
                      texels[i].y / pageHeight};
    }
    list.addQuad(page, nullptr, blend, corners);
}

}  // namespace stage
