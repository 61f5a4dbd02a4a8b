/*
 * Edge tests and union for axis-aligned boxes, all worked out from the minimum and maximum edges.
 */
#include "Stage/math/Rect.h"

#include <algorithm>

namespace stage {

bool Rect::containsPoint(const Vec2& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    return getMinX() <= other.getMaxX() && other.getMinX() <= getMaxX() && getMinY() <= other.getMaxY() &&
           other.getMinY() <= getMaxY();
}

// A box of zero size still counts as a point: Rect::zero() joined with a box spanning x 5..7 spans
// 0..7.
Rect Rect::unionWithRect(const Rect& other) const {
    const float minX = std::min(getMinX(), other.getMinX());
    const float minY = std::min(getMinY(), other.getMinY());
    const float maxX = std::max(getMaxX(), other.getMaxX());
    const float maxY = std::max(getMaxY(), other.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace stage
