#pragma once

#include <vector>

#include "Stage/math/Color4F.h"
#include "Stage/scene/Node.h"

namespace stage {

/// A node that draws coloured line segments, each a quad as wide as the line width.
///
/// Line widths are in pixels of the screen, as GL line widths are, so a line keeps its thickness
/// whatever the window's scale and the node's own scale. Each segment keeps the width that was set
/// when it was drawn. Colours are multiplied by the node's displayed colour and opacity.
class DrawNode : public Node {
public:
    /// One segment as drawn: its end points in the node's space, its colour and its width in pixels.
    struct Segment {
        Vec2 from;
        Vec2 to;
        Color4B color;
        float width;
    };

    /// `lineWidth` in pixels, > 0.
    static DrawNode* create(float lineWidth = 1.0f) { return createObject<DrawNode>(lineWidth); }

    bool init() override { return init(1.0f); }
    bool init(float lineWidth);

    /// The width, in pixels, of the segments drawn from now on.
    void setLineWidth(float pixels);
    float getLineWidth() const { return _lineWidth; }

    /// A segment between two points of the node's space, in `color` (straight alpha).
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    /// Forgets every segment drawn so far; the room they took is kept for the next ones.
    void clear() { _segments.clear(); }
    size_t getSegmentCount() const { return _segments.size(); }
    /// The segments in the order they were drawn.
    const std::vector<Segment>& getSegments() const { return _segments; }
    /// Makes room for `count` segments at once, so that redrawing up to that many allocates nothing.
    void reserve(size_t count) { _segments.reserve(count); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    float _lineWidth = 1.0f;
    std::vector<Segment> _segments;
};

}  // namespace stage
