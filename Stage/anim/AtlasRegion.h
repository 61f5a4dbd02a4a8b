#pragma once

#include <string>
#include <vector>

#include "Stage/math/AffineTransform.h"
#include "Stage/math/Color4B.h"
#include "Stage/render/DrawList.h"

namespace stage {

class Texture2D;

/// One named picture packed into an atlas page, as both players' atlas files describe it.
///
/// Pixel units of the page picture. The packed picture may have had transparent edges trimmed:
/// the original picture is `originalWidth` x `originalHeight`, and the packed part sits in it at
/// `offsetX`, `offsetY` from the original's bottom-left corner (y upwards).
struct AtlasRegion {
    std::string name;
    /// Index of the page (picture file) in the atlas that holds the region.
    int page = 0;
    /// Top-left corner of the packed part in the page picture (y downwards from the page's top).
    int x = 0;
    int y = 0;
    /// Size of the packed part in the picture's own orientation (before any turn in the page).
    int width = 0;
    int height = 0;
    /// True when the packed part is stored turned 90 degrees clockwise, so it covers
    /// `height` x `width` pixels of the page.
    bool rotated = false;
    int originalWidth = 0;
    int originalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    /// Frame number of a region that is one of a numbered series; -1 for none.
    int index = -1;

    /// Appends the region's picture as one quad. `frameToWorld` maps the original picture's pixel
    /// space (origin at its bottom-left corner, y upwards) to design points; the page is
    /// `pageWidth` x `pageHeight` pixels (what x, y, width and height count in); `color` is
    /// premultiplied.
    /// The first region of `regions` called `name`, or nullptr.
    static const AtlasRegion* find(const std::vector<AtlasRegion>& regions, const std::string& name);

    void appendQuad(DrawList& list, const Texture2D* page, float pageWidth, float pageHeight,
                    const AffineTransform& frameToWorld, Color4B color, BlendMode blend) const;
};

}  // namespace stage
