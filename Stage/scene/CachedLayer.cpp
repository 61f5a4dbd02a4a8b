#include "Stage/scene/CachedLayer.h"

#include <algorithm>

#include "Stage/render/Texture2D.h"

namespace stage {

CachedLayer* CachedLayer::create(const Rect& area) {
    return createObject<CachedLayer>(area);
}

bool CachedLayer::init(const Rect& area) {
    if (!Node::init()) return false;
    _areaCorner = area.origin;
    setContentSize(area.size);
    _target = RenderTarget::create();
    return true;
}

void CachedLayer::markDirty(const Rect& region) {
    if (!isDirty()) {
        // The picture shows everything so far: what is due from now on is this region alone.
        _pendingWhole = false;
        _pendingRegion = region;
        _pendingSince = _generation;
    } else if (!_pendingWhole) {
        _pendingRegion = _pendingRegion.unionWithRect(region);
    }
    ++_generation;
}

void CachedLayer::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // Without the frame's pixels the picture could not be placed on them.
    if (!list.hasTargetPixels()) {
        Node::visit(list, parentToWorld);
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const PixelBox pixels = list.pixelsCovering(nodeToWorld.apply(area()));
    const int width = pixels.width, height = pixels.height;
    if (width <= 0 || height <= 0) return;
    if (list.drawsCachesThrough() || _target->isUnusable() || !Texture2D::fits(width, height)) {
        // Cut as the picture would be.
        const PixelBox unclipped = list.clip();
        const PixelBox clip = cutTogether(unclipped, pixels);
        if (clip.empty()) return;
        list.setClip(clip);
        Node::visit(list, parentToWorld);
        list.setClip(unclipped);
        return;
    }
    const Rect picture = list.areaOf(pixels);
    const float pointsX = list.targetArea().size.width / static_cast<float>(list.targetWidth());
    const float pointsY = list.targetArea().size.height / static_cast<float>(list.targetHeight());

    AffineTransform toPicture = nodeToWorld;
    toPicture.tx -= picture.getMinX();
    toPicture.ty -= picture.getMinY();
    const Placement placement{width, height, pointsX, pointsY, list.pointsPerPixel(), toPicture};
    if (placement != _contentPlacement) {
        _contentPlacement = placement;
        _target->resize(width, height);
        markDirty();
    }
    if (isDirty()) {
        _content.clear();
        _content.setPointsPerPixel(list.pointsPerPixel());
        _content.setTargetPixels(picture, width, height);
        for (Node* child : getChildren()) child->visit(_content, nodeToWorld);
        PixelBox region;
        if (!_pendingWhole && _target->drawnGeneration() >= _pendingSince && _target->drawnGeneration() > 0) {
            // The region's pixels in the picture, outwards to whole pixels, rows from the bottom.
            const PixelBox changed = list.pixelsCovering(nodeToWorld.apply(_pendingRegion));
            const int x0 = std::max(0, changed.x - pixels.x), y0 = std::max(0, changed.y - pixels.y);
            const int x1 = std::min(width, changed.x + changed.width - pixels.x);
            const int y1 = std::min(height, changed.y + changed.height - pixels.y);
            // An empty cut would read as the whole picture: one pixel stands for nothing.
            region = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
        }
        list.addPass({_target.get(), &_content, _generation, region, _opaque});
    }
    // The target's rows count from the bottom: its top row is v = 1.
    list.addBox(_target->texture(), getShaderProgram(),
                _opaque ? BlendMode::Opaque : BlendMode::Premultiplied,
                AffineTransform::translation(picture.getMinX(), picture.getMinY()), picture.size,
                Color4B(255, 255, 255, 255), TexCoordBox{0, 1, 1, 0});
}

}  // namespace stage
