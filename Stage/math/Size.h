#pragma once

#include "Stage/math/Vec2.h"

namespace stage {

/// A width and a height, in design points unless a caller says otherwise. Never negative in use.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    /// The size of the box from the origin to `corner`.
    constexpr explicit Size(const Vec2& corner) : width(corner.x), height(corner.y) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;

    /// The corner opposite the origin, as a point.
    constexpr Vec2 toVec2() const { return {width, height}; }

    static constexpr Size zero() { return {0.0f, 0.0f}; }
};

}  // namespace stage
