#pragma once

#include "Stage/math/Size.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// An axis-aligned box: `origin` is its bottom-left corner (y upwards), `size` its extent.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& origin_, const Size& size_) : origin(origin_), size(size_) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    /// True when `point` lies inside or on the edge.
    bool containsPoint(const Vec2& point) const;
    /// True when the two boxes overlap or touch.
    bool intersectsRect(const Rect& other) const;
    /// The smallest box that holds both.
    Rect unionWithRect(const Rect& other) const;

    static constexpr Rect zero() { return {}; }
};

}  // namespace stage
