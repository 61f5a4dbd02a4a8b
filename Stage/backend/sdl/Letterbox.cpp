/*
 * Fits a design area into a window's drawable and converts points between the two. The constructor
 * fixes the scale and the viewport once, and the other methods only read them. Conversions pass
 * through drawable pixels counted from the bottom-left, and each public one deals with an empty
 * viewport before it divides.
 */
#include "Stage/backend/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace stage {

Letterbox::Letterbox(const Size& windowPoints, const Size& drawablePixels, const Rect& visibleArea)
    : _windowPoints(windowPoints), _drawablePixels(drawablePixels), _visibleArea(visibleArea) {
    const bool usable = windowPoints.width > 0 && windowPoints.height > 0 && drawablePixels.width > 0 &&
                        drawablePixels.height > 0 && visibleArea.size.width > 0 &&
                        visibleArea.size.height > 0;
    if (!usable) return;
    // The smaller ratio fits both axes: 450 x 800 in 1000 x 800 pixels gives min(2.22, 1) = 1, so
    // the viewport is 450 wide with x = 275.
    _pixelsPerPoint = std::min(drawablePixels.width / visibleArea.size.width,
                               drawablePixels.height / visibleArea.size.height);
    // Whole pixels, so the picture's edges stay crisp; the bars share what rounding leaves.
    const int drawableWidth = static_cast<int>(drawablePixels.width);
    const int drawableHeight = static_cast<int>(drawablePixels.height);
    _viewport.width =
        std::min(drawableWidth, static_cast<int>(std::lround(visibleArea.size.width * _pixelsPerPoint)));
    _viewport.height =
        std::min(drawableHeight, static_cast<int>(std::lround(visibleArea.size.height * _pixelsPerPoint)));
    // An odd spare pixel goes to the right or top bar: 101 spare gives 50 and 51.
    _viewport.x = (drawableWidth - _viewport.width) / 2;
    _viewport.y = (drawableHeight - _viewport.height) / 2;
    _viewportArea = Rect(static_cast<float>(_viewport.x), static_cast<float>(_viewport.y),
                         static_cast<float>(_viewport.width), static_cast<float>(_viewport.height));
}

Rect Letterbox::drawableArea() const {
    // A very thin visible area can also round to a zero side, so the viewport is tested here.
    if (isEmpty()) return _visibleArea;
    // Taken from the rounded viewport, not _pixelsPerPoint, so that both edges match it exactly.
    const float pointsPerPixelX = _visibleArea.size.width / _viewportArea.size.width;
    const float pointsPerPixelY = _visibleArea.size.height / _viewportArea.size.height;
    return {_visibleArea.getMinX() - _viewportArea.getMinX() * pointsPerPixelX,
            _visibleArea.getMinY() - _viewportArea.getMinY() * pointsPerPixelY,
            _drawablePixels.width * pointsPerPixelX, _drawablePixels.height * pointsPerPixelY};
}

// Divides by the window size, so callers check isEmpty() first. The height is subtracted from
// because window y runs downwards.
Vec2 Letterbox::toPixels(const Vec2& windowPoint) const {
    const float pixelsX = windowPoint.x * _drawablePixels.width / _windowPoints.width;
    const float pixelsDown = windowPoint.y * _drawablePixels.height / _windowPoints.height;
    return {pixelsX, _drawablePixels.height - pixelsDown};
}

Vec2 Letterbox::toDesign(const Vec2& windowPoint) const {
    if (isEmpty()) return _visibleArea.origin;
    const Vec2 fromViewport = toPixels(windowPoint) - _viewportArea.origin;
    return _visibleArea.origin + Vec2(fromViewport.x * _visibleArea.size.width / _viewportArea.size.width,
                                      fromViewport.y * _visibleArea.size.height / _viewportArea.size.height);
}

Vec2 Letterbox::toWindow(const Vec2& designPoint) const {
    if (isEmpty()) return Vec2::zero();
    const Vec2 fromOrigin = designPoint - _visibleArea.origin;
    const Vec2 pixels =
        _viewportArea.origin + Vec2(fromOrigin.x * _viewportArea.size.width / _visibleArea.size.width,
                                    fromOrigin.y * _viewportArea.size.height / _visibleArea.size.height);
    return {pixels.x * _windowPoints.width / _drawablePixels.width,
            (_drawablePixels.height - pixels.y) * _windowPoints.height / _drawablePixels.height};
}

bool Letterbox::isOnViewport(const Vec2& windowPoint) const {
    if (isEmpty()) return false;
    // Half open as window pixels are counted: the first row and column are in, the edge after the last out.
    const Vec2 pixels = toPixels(windowPoint);
    // The flip in toPixels swaps the vertical bounds: the window's top row has the largest y, so
    // the maximum is in and the minimum out.
    return pixels.x >= _viewportArea.getMinX() && pixels.x < _viewportArea.getMaxX() &&
           pixels.y > _viewportArea.getMinY() && pixels.y <= _viewportArea.getMaxY();
}

}  // namespace stage
