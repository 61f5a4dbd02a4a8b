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
    _pixelsPerPoint = std::min(drawablePixels.width / visibleArea.size.width,
                               drawablePixels.height / visibleArea.size.height);
    // Whole pixels, so the picture's edges stay crisp; the bars share what rounding leaves.
    const int drawableWidth = static_cast<int>(drawablePixels.width);
    const int drawableHeight = static_cast<int>(drawablePixels.height);
    _viewport.width =
        std::min(drawableWidth, static_cast<int>(std::lround(visibleArea.size.width * _pixelsPerPoint)));
    _viewport.height =
        std::min(drawableHeight, static_cast<int>(std::lround(visibleArea.size.height * _pixelsPerPoint)));
    _viewport.x = (drawableWidth - _viewport.width) / 2;
    _viewport.y = (drawableHeight - _viewport.height) / 2;
}

Rect Letterbox::drawableArea() const {
    if (_viewport.width == 0 || _viewport.height == 0) return _visibleArea;
    const float pointsPerPixelX = _visibleArea.size.width / static_cast<float>(_viewport.width);
    const float pointsPerPixelY = _visibleArea.size.height / static_cast<float>(_viewport.height);
    return {_visibleArea.getMinX() - static_cast<float>(_viewport.x) * pointsPerPixelX,
            _visibleArea.getMinY() - static_cast<float>(_viewport.y) * pointsPerPixelY,
            _drawablePixels.width * pointsPerPixelX, _drawablePixels.height * pointsPerPixelY};
}

Vec2 Letterbox::toPixels(const Vec2& windowPoint) const {
    const float pixelsX = windowPoint.x * _drawablePixels.width / _windowPoints.width;
    const float pixelsDown = windowPoint.y * _drawablePixels.height / _windowPoints.height;
    return {pixelsX, _drawablePixels.height - pixelsDown};
}

Vec2 Letterbox::toDesign(const Vec2& windowPoint) const {
    if (_viewport.width == 0 || _viewport.height == 0) return _visibleArea.origin;
    const Vec2 pixels = toPixels(windowPoint);
    return {_visibleArea.getMinX() + (pixels.x - static_cast<float>(_viewport.x)) * _visibleArea.size.width /
                                         static_cast<float>(_viewport.width),
            _visibleArea.getMinY() + (pixels.y - static_cast<float>(_viewport.y)) * _visibleArea.size.height /
                                         static_cast<float>(_viewport.height)};
}

Vec2 Letterbox::toWindow(const Vec2& designPoint) const {
    if (_viewport.width == 0 || _viewport.height == 0) return Vec2::zero();
    const float pixelsX = static_cast<float>(_viewport.x) + (designPoint.x - _visibleArea.getMinX()) *
                                                                static_cast<float>(_viewport.width) /
                                                                _visibleArea.size.width;
    const float pixelsUp = static_cast<float>(_viewport.y) + (designPoint.y - _visibleArea.getMinY()) *
                                                                 static_cast<float>(_viewport.height) /
                                                                 _visibleArea.size.height;
    return {pixelsX * _windowPoints.width / _drawablePixels.width,
            (_drawablePixels.height - pixelsUp) * _windowPoints.height / _drawablePixels.height};
}

bool Letterbox::isOnViewport(const Vec2& windowPoint) const {
    if (_viewport.width == 0 || _viewport.height == 0) return false;
    const Vec2 pixels = toPixels(windowPoint);
    return pixels.x >= static_cast<float>(_viewport.x) &&
           pixels.x < static_cast<float>(_viewport.x + _viewport.width) &&
           pixels.y > static_cast<float>(_viewport.y) &&
           pixels.y <= static_cast<float>(_viewport.y + _viewport.height);
}

}  // namespace stage
