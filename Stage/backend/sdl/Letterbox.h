#pragma once

#include "Stage/math/Rect.h"
#include "Stage/math/Size.h"
#include "Stage/math/Vec2.h"
#include "Stage/render/PixelBox.h"

namespace stage {

/// A box of whole pixels in the window's drawable, origin at the bottom-left (as GL counts).

/// Where the game's visible area lands in a desktop window, and where a pointer in the window lands
/// in the game.
///
/// The window is measured twice: in screen points (what the mouse and window events report) and
/// in drawable pixels (what GL draws into; more than the points on a high-density screen). The
/// visible area, in design points, is scaled by one factor on both axes to the largest size that
/// fits the drawable, and centred; what is left over on two sides stays black.
class Letterbox {
public:
    /// Sizes must be positive; a zero side (a minimised window) gives an empty viewport that
    /// contains no point.
    Letterbox(const Size& windowPoints, const Size& drawablePixels, const Rect& visibleArea);

    const Size& windowPoints() const { return _windowPoints; }
    const Size& drawablePixels() const { return _drawablePixels; }
    /// The part of the drawable the visible area is drawn into, in pixels.
    const PixelBox& viewport() const { return _viewport; }
    /// Drawable pixels per design point.
    float pixelsPerPoint() const { return _pixelsPerPoint; }
    /// The design area that covers the whole drawable: the visible area and the bars beside it.
    /// Mapped onto the full drawable, it puts the visible area exactly on the viewport.
    Rect drawableArea() const;

    /// The design point under a window position in screen points (origin top-left, y downwards).
    /// Positions in the bars map beyond the visible area.
    Vec2 toDesign(const Vec2& windowPoint) const;
    /// The window position in screen points of a design point; the inverse of `toDesign`.
    Vec2 toWindow(const Vec2& designPoint) const;
    /// True when the window position falls on the viewport rather than in a bar.
    bool isOnViewport(const Vec2& windowPoint) const;

private:
    bool isEmpty() const { return _viewport.width == 0 || _viewport.height == 0; }
    /// Drawable pixels from the bottom-left corner of a window position.
    Vec2 toPixels(const Vec2& windowPoint) const;

    Size _windowPoints;
    Size _drawablePixels;
    Rect _visibleArea;
    PixelBox _viewport;
    /// The viewport again, for the arithmetic.
    Rect _viewportArea;
    float _pixelsPerPoint = 0.0f;
};

}  // namespace stage
