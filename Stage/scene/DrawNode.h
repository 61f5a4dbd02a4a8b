#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Stage/math/Color4F.h"
#include "Stage/scene/Node.h"

namespace stage {

/// A node that draws coloured line segments, each a quad as wide as the line width.
///
/// Line widths are in pixels of the screen, as GL line widths are, so a line keeps its thickness
/// whatever the window's scale and the node's own scale. Each segment keeps the width that was set
/// when it was drawn. Colours are multiplied by the node's displayed colour and opacity.
///
/// Besides the segments drawn one after another, the node can keep a fixed number of slots, each
/// with room for a fixed number of segments: a picture made of many small parts (the outline of
/// every board cell) then redraws one part by emptying and refilling its slot, touching nothing
/// else and allocating nothing. The plain segments draw first, then the slots in their order.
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
    /// Forgets every segment drawn so far, in every slot too; the room they took is kept.
    void clear();
    /// Segments held now, plain and in slots.
    size_t getSegmentCount() const { return _segments.size() + _slottedCount; }
    /// A copy of the segments in the order they draw: the plain ones, then slot by slot. Allocates;
    /// for tests and tools.
    std::vector<Segment> getSegments() const;
    /// Makes room for `count` plain segments at once, so that redrawing up to that many allocates
    /// nothing.
    void reserve(size_t count) { _segments.reserve(count); }

    /// Replaces the slots with `count` empty ones of room for `capacity` segments each. Allocates
    /// here only.
    void setSlots(size_t count, size_t capacity);
    size_t getSlotCount() const { return _slotFill.size(); }
    /// Empties slot `slot` (< getSlotCount()). Inline, as `drawLine` into a slot: a board repaint
    /// refills hundreds.
    void clearSlot(size_t slot) {
        assert(slot < _slotFill.size() && "clearSlot: a slot made by setSlots");
        _slottedCount -= _slotFill[slot];
        _slotFill[slot] = 0;
    }
    /// A segment appended to slot `slot` (< getSlotCount()), which must have room left, in `color`
    /// (straight alpha, as bytes: a picture redrawn part by part converts its colours once).
    void drawLine(size_t slot, const Vec2& from, const Vec2& to, const Color4B& color) {
        assert(slot < _slotFill.size() && "drawLine: a slot made by setSlots");
        assert(_slotFill[slot] < _slotCapacity && "drawLine: the slot is full; give setSlots more room");
        _slotted[slot * _slotCapacity + _slotFill[slot]] = {from, to, color, _lineWidth};
        ++_slotFill[slot];
        ++_slottedCount;
    }
    /// The segments slot `slot` holds now, in the order they were drawn.
    const Segment* slotSegments(size_t slot) const { return _slotted.data() + slot * _slotCapacity; }
    size_t slotSegmentCount(size_t slot) const { return _slotFill[slot]; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;
    /// Draws slots `first`..`first + count - 1` (cut to the slots there are) as `visit` draws them,
    /// and nothing else: no plain segment, no child. A part of the picture drawn again under a clip.
    void visitSlots(DrawList& list, const AffineTransform& parentToWorld, size_t first, size_t count);

private:
    void drawSlots(DrawList& list, const AffineTransform& nodeToWorld, size_t first, size_t end);
    void drawSegment(DrawList& list, const AffineTransform& nodeToWorld, const Segment& segment,
                     const Color3B& tint, uint8_t opacity);

    float _lineWidth = 1.0f;
    std::vector<Segment> _segments;
    /// Slot s holds _slotFill[s] segments from _slotted[s * _slotCapacity] on.
    std::vector<Segment> _slotted;
    std::vector<uint16_t> _slotFill;
    size_t _slotCapacity = 0;
    size_t _slottedCount = 0;
};

}  // namespace stage
