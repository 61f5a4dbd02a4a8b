#pragma once

#include <cstdint>

#include "Stage/base/RefPtr.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/RenderTarget.h"
#include "Stage/scene/Node.h"

namespace stage {

/// A node whose subtree is drawn once into an off-screen picture and, on later frames, shown as
/// that one picture (one quad, one draw call), until something says the subtree changed.
///
/// The picture covers the node's area (children drawn outside it are cut off, also when the list
/// draws caches through), snapped
/// outwards to whole pixels of the frame, at the frame's own pixel scale: showing it samples every
/// texel at a pixel's centre. The subtree is drawn into a transparent picture with the same
/// premultiplied blending, so showing the picture gives the pixels drawing the subtree directly
/// would (within rounding); additive content in a cache only does so over nothing.
///
/// What shows is redrawn on the next frame after `markDirty`, only the part that `markDirty(region)`
/// names where that is all that changed since the picture was last drawn (the frame's pixels of
/// the region, cut by a scissor: the rest of the picture stays), and by itself when the picture's
/// size in pixels, the pixel scale or the node's place against the pixel grid changes (moving by
/// whole pixels needs no redraw). Anything else that changes inside the subtree (a child's picture,
/// visibility, position, an action playing there) shows only after `markDirty`: keep what moves on
/// its own outside the cache. The node's own shader, if any, draws the picture.
///
/// Only the renderer marks the picture as drawn, so frames built but never rendered (headless runs
/// without drawing) keep the content due, and a run that never draws makes no GL object. Where the
/// device refuses the off-screen target, or the list asks for it (`DrawList::setDrawsCachesThrough`),
/// the subtree is drawn directly every frame. Main thread only.
class CachedLayer : public Node {
public:
    /// A cache over `area` of its own space (design points): its content size is the area's, from
    /// the area's corner; autoreleased.
    static CachedLayer* create(const Rect& area);
    using Node::init;
    bool init(const Rect& area);
    /// The part of its space the cache covers: the content size from the corner it was made with.
    Rect area() const { return {_areaCorner, getContentSize()}; }

    /// The subtree changed: the next frame draws it into the picture again.
    void markDirty() {
        _pendingWhole = true;
        ++_generation;
    }
    /// The subtree changed only inside `region` (the node's space; what any change there draws
    /// outside it must be inside it too): the next frame draws that part again, with what other
    /// regions marked since the picture was last drawn.
    void markDirty(const Rect& region);
    /// True while the picture shown is not known to be what the subtree draws now (before the
    /// renderer first draws it, and after `markDirty` until the renderer draws it again).
    bool isDirty() const { return !_target || _target->drawnGeneration() != _generation; }

    /// A promise that the content covers the whole area with opaque pixels (a backdrop picture at
    /// the bottom of the subtree): the picture is then drawn again without a clear first, and
    /// replaces what lies under it without blending, which is cheaper and, the promise kept, shows
    /// the same. Off by default.
    void setOpaque(bool opaque) { _opaque = opaque; }
    bool isOpaque() const { return _opaque; }

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;

private:
    /// Everything that decides the content's pixels besides the subtree itself.
    struct Placement {
        int width = 0, height = 0;
        /// Design points per pixel, each way, and the list's points per pixel (line widths).
        float pointsPerPixelX = 0, pointsPerPixelY = 0, lineScale = 0;
        /// The node's world transform, its translation taken from the picture's bottom-left corner.
        AffineTransform toPicture;
        bool operator==(const Placement&) const = default;
    };

    RefPtr<RenderTarget> _target;
    /// The subtree's triangles, kept between frames: rebuilt only when the picture is due.
    DrawList _content;
    Placement _contentPlacement;
    /// The version of the subtree the picture should show; the target records what it shows.
    uint64_t _generation = 1;
    /// What changed since the picture showed version `_pendingSince`: the whole, or the region.
    bool _pendingWhole = true;
    Rect _pendingRegion;
    uint64_t _pendingSince = 0;
    bool _opaque = false;
    Vec2 _areaCorner;
};

}  // namespace stage
