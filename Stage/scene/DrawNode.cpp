#include "Stage/scene/DrawNode.h"

#include <cassert>

#include "Stage/math/ColorMath.h"
#include "Stage/render/DrawList.h"

namespace stage {
namespace {

}  // namespace

bool DrawNode::init(float lineWidth) {
    if (!Node::init()) return false;
    setLineWidth(lineWidth);
    return true;
}

void DrawNode::setLineWidth(float pixels) {
    assert(pixels > 0 && "a line width is a positive number of pixels");
    _lineWidth = pixels;
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    _segments.push_back({from, to, color.toColor4B(), _lineWidth});
}

void DrawNode::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (_segments.empty() || opacity == 0) return;
    const Color3B tint = getDisplayedColor();

    for (const Segment& segment : _segments) {
        // The width is laid out in world space, so the node's own scale does not stretch it.
        const Vec2 from = nodeToWorld.apply(segment.from);
        const Vec2 to = nodeToWorld.apply(segment.to);
        const Vec2 along = to - from;
        const float length = along.length();
        if (length == 0.0f) continue;
        const float halfWidth = segment.width * list.pointsPerPixel() * 0.5f;
        const Vec2 side = Vec2(-along.y, along.x) * (halfWidth / length);

        const Color4B color = premultipliedColor(modulate(segment.color, tint, opacity));
        const auto corner = [&color](const Vec2& p) {
            return Vertex{p.x, p.y, color.r, color.g, color.b, color.a};
        };
        const Vertex corners[4] = {corner(from - side), corner(to - side), corner(to + side),
                                   corner(from + side)};
        list.addQuad(nullptr, getShaderProgram(), BlendMode::Premultiplied, corners);
    }
}

}  // namespace stage
