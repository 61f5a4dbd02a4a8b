/*
 * Stores line segments in the node's own space and turns them into quads on drawing. Plain
 * segments sit in a growing list, while the slots share one flat array with a fill count per slot.
 * Both end in drawSegment, which maps the end points to world space, widens the line and appends a
 * quad. setSlots must come before any drawing into a slot.
 */
#include "Stage/scene/DrawNode.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "Stage/math/ColorMath.h"
#include "Stage/render/DrawList.h"

namespace stage {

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

void DrawNode::clear() {
    _segments.clear();
    // Only the fill counts are reset; old segments stay in the slot array, past the point where
    // the draw loops stop.
    std::fill(_slotFill.begin(), _slotFill.end(), 0);
    _slottedCount = 0;
}

std::vector<DrawNode::Segment> DrawNode::getSegments() const {
    std::vector<Segment> all(_segments);
    all.reserve(getSegmentCount());
    for (size_t slot = 0; slot < _slotFill.size(); ++slot) {
        all.insert(all.end(), slotSegments(slot), slotSegments(slot) + _slotFill[slot]);
    }
    return all;
}

void DrawNode::setSlots(size_t count, size_t capacity) {
    assert(capacity <= std::numeric_limits<uint16_t>::max() && "a slot holds at most 65535 segments");
    _slotCapacity = capacity;
    // Slot s starts at s * capacity: with capacity 4, slot 2 owns entries 8 to 11. Pointers taken
    // from slotSegments before this call may dangle after it.
    _slotted.assign(count * capacity, Segment{});
    _slotFill.assign(count, 0);
    _slottedCount = 0;
}

void DrawNode::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (getSegmentCount() == 0 || opacity == 0) return;
    const Color3B tint = getDisplayedColor();
    for (const Segment& segment : _segments) drawSegment(list, nodeToWorld, segment, tint, opacity);
    drawSlots(list, nodeToWorld, 0, _slotFill.size());
}

void DrawNode::visitSlots(DrawList& list, const AffineTransform& parentToWorld, size_t first, size_t count) {
    if (!isVisible() || getDisplayedOpacity() == 0) return;
    // Cutting count before the addition keeps a huge value from wrapping around. With 10 slots,
    // first 8 and count 5 give 13, cut to 10, so slots 8 and 9 draw.
    drawSlots(list, parentToWorld * getNodeToParentTransform(), first,
              std::min(_slotFill.size(), first + std::min(count, _slotFill.size())));
}

void DrawNode::drawSlots(DrawList& list, const AffineTransform& nodeToWorld, size_t first, size_t end) {
    const uint8_t opacity = getDisplayedOpacity();
    const Color3B tint = getDisplayedColor();
    for (size_t slot = first; slot < end; ++slot) {
        const Segment* from = slotSegments(slot);
        for (const Segment* segment = from; segment != from + _slotFill[slot]; ++segment) {
            drawSegment(list, nodeToWorld, *segment, tint, opacity);
        }
    }
}

void DrawNode::drawSegment(DrawList& list, const AffineTransform& nodeToWorld, const Segment& segment,
                           const Color3B& tint, uint8_t opacity) {
    // The width is laid out in world space, so the node's own scale does not stretch it.
    const Vec2 from = nodeToWorld.apply(segment.from);
    const Vec2 to = nodeToWorld.apply(segment.to);
    const Vec2 along = to - from;
    const float length = along.length();
    // A segment without length has no direction to widen across, and the division below would be
    // by zero.
    if (length == 0.0f) return;
    const float halfWidth = segment.width * list.pointsPerPixel() * 0.5f;
    // A quarter turn of along, scaled to half the width: along (10, 0) with halfWidth 0.5 gives
    // (0, 0.5).
    const Vec2 side = Vec2(-along.y, along.x) * (halfWidth / length);

    const Color4B color = premultipliedColor(modulate(segment.color, tint, opacity));
    const auto corner = [&color](const Vec2& p) {
        return Vertex{p.x, p.y, color.r, color.g, color.b, color.a};
    };
    const Vertex corners[4] = {corner(from - side), corner(to - side), corner(to + side),
                               corner(from + side)};
    list.addQuad(nullptr, getShaderProgram(), BlendMode::Premultiplied, corners);
}

}  // namespace stage
