/*
 * Turns a box in a node's local space into four world-space vertices and appends them to a draw
 * list. Positions and texture coordinates are listed in the same order, bottom-left first and then
 * counter-clockwise, so entry i of one belongs to entry i of the other. The colour goes into the
 * vertices unchanged: a caller that passes the premultiplied blend mode, or uses the tint made
 * here, has to premultiply first.
 */
#include "Stage/ui/QuadDrawing.h"

#include "Stage/math/ColorMath.h"
#include "Stage/scene/Node.h"

namespace stage {

void QuadDrawing::addQuad(DrawList& list, const Texture2D* texture, const ShaderProgram* shader,
                          BlendMode blend, const AffineTransform& nodeToWorld, const Rect& local,
                          const Rect& uv, const Color4B& color) {
    const Vec2 corners[4] = {
        {local.getMinX(), local.getMinY()},
        {local.getMaxX(), local.getMinY()},
        {local.getMaxX(), local.getMaxY()},
        {local.getMinX(), local.getMaxY()},
    };
    // The picture's top row is v = uv.minY, so the bottom corners take the larger v.
    const Vec2 texCoords[4] = {
        {uv.getMinX(), uv.getMaxY()},
        {uv.getMaxX(), uv.getMaxY()},
        {uv.getMaxX(), uv.getMinY()},
        {uv.getMinX(), uv.getMinY()},
    };
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        // Each corner is mapped by itself, so a rotated or skewed node gives a tilted quad, not an
        // upright box.
        const Vec2 world = nodeToWorld.apply(corners[i]);
        vertices[i] =
            Vertex{world.x, world.y, color.r, color.g, color.b, color.a, texCoords[i].x, texCoords[i].y};
    }
    list.addQuad(texture, shader, blend, vertices);
}

Color4B QuadDrawing::tintOf(const Node& node) {
    return modulate(Color4B::white(), node.getDisplayedColor(), node.getDisplayedOpacity());
}

}  // namespace stage
