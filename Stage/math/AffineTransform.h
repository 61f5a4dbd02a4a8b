#pragma once

#include "Stage/math/Rect.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
///
/// Composition reads like matrices: `(A * B).apply(p) == A.apply(B.apply(p))`, so a node's
/// node-to-world transform is `parentToWorld * nodeToParent`.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }
    static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }
    /// A rotation about the origin by `degrees`, clockwise on screen (y upwards) for positive values.
    static AffineTransform rotation(float degrees);

    /// This map applied after `other`.
    AffineTransform operator*(const AffineTransform& other) const;
    bool operator==(const AffineTransform&) const = default;

    Vec2 apply(const Vec2& point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    /// Maps a direction: the linear part only, without the translation.
    Vec2 applyToVector(const Vec2& vector) const {
        return {a * vector.x + c * vector.y, b * vector.x + d * vector.y};
    }
    /// The axis-aligned box around the four mapped corners of `rect`.
    Rect apply(const Rect& rect) const;

    /// The map that undoes this one. A singular map (a scale of 0) has no inverse; it gives the zero
    /// map, which sends every point to the origin, so test `isInvertible()` where that matters.
    AffineTransform inverted() const;
    float determinant() const { return a * d - b * c; }
    bool isInvertible() const { return determinant() != 0.0f; }
};

}  // namespace stage
