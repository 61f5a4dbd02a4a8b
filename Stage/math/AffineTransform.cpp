/*
 * Builds, combines, applies and inverts 2D affine maps held as six floats. Each function returns a
 * new value and leaves its operands unchanged.
 */
#include "Stage/math/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stage {

AffineTransform AffineTransform::rotation(float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float s = std::sin(radians);
    const float co = std::cos(radians);
    // Clockwise with y upwards: (1, 0) turns towards (0, -1).
    return {co, -s, s, co, 0.0f, 0.0f};
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    // The right operand's translation goes through this map's linear part, so order matters:
    // scaling(2, 2) * translation(3, 0) has tx = 6, the reverse order 3.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Rect AffineTransform::apply(const Rect& rect) const {
    if (b == 0.0f && c == 0.0f) {
        // Neither turned nor sheared, as most nodes are: two corners span the box, with the values
        // the four give (the terms dropped are zeros).
        const float x0 = a * rect.getMinX() + tx, x1 = a * rect.getMaxX() + tx;
        const float y0 = d * rect.getMinY() + ty, y1 = d * rect.getMaxY() + ty;
        // A negative scale swaps the edges: a = -2 maps x 1..3 to -2 and -6, giving minX = -6 and
        // width 4.
        const float minX = std::min(x0, x1), minY = std::min(y0, y1);
        return {minX, minY, std::max(x0, x1) - minX, std::max(y0, y1) - minY};
    }
    const Vec2 corners[4] = {
        apply(Vec2(rect.getMinX(), rect.getMinY())), apply(Vec2(rect.getMaxX(), rect.getMinY())),
        apply(Vec2(rect.getMaxX(), rect.getMaxY())), apply(Vec2(rect.getMinX(), rect.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverted() const {
    const float det = determinant();
    // Checked before the division below, which would otherwise fill the result with infinities or
    // NaNs.
    if (det == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float inv = 1.0f / det;
    // For a = d = 2 and tx = 6, det is 4 and the new tx is -12 / 4 = -3, so 10 maps back to 2.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace stage
