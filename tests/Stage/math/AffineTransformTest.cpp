/*
 * Checks 2D affine maps by sending known points and rectangles through them. Rotation direction,
 * multiplication order and inversion are compared within a small tolerance. Mapped rectangles are
 * checked once against hand-worked edges and once against a box built from the four mapped
 * corners.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Stage/math/AffineTransform.h"

namespace stage {
namespace {

// Sines, cosines and products of floats do not come out exact: a quarter turn of (1, 0) leaves a
// tiny x instead of 0.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(AffineTransform, RotationIsClockwiseWithYUp) {
    struct Case {
        float degrees;
        Vec2 expected;
    };
    const Case cases[] = {{0.0f, {1, 0}},
                          {90.0f, {0, -1}},
                          {180.0f, {-1, 0}},
                          {-90.0f, {0, 1}},
                          {45.0f, {0.70710678f, -0.70710678f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The unit vector along x makes the direction visible. At 90 degrees it points down to (0,
        // -1), which is clockwise when y grows upwards.
        expectNear(AffineTransform::rotation(c.degrees).apply(Vec2(1, 0)), c.expected);
    }
}

TEST(AffineTransform, ProductAppliesTheRightFactorFirst) {
    const AffineTransform scale = AffineTransform::scaling(2, 3);
    const AffineTransform move = AffineTransform::translation(10, 20);
    // Scaling first, then moving: (1, 1) -> (2, 3) -> (12, 23).
    expectNear((move * scale).apply(Vec2(1, 1)), {12, 23});
    // Moving first, then scaling: (1, 1) -> (11, 21) -> (22, 63).
    expectNear((scale * move).apply(Vec2(1, 1)), {22, 63});
}

TEST(AffineTransform, InverseUndoesTheMap) {
    // Read from the right: points are scaled, then turned, then moved. The scale differs between x
    // and y, so an inverse that undid the steps in the wrong order would not bring the points
    // back.
    const AffineTransform t = AffineTransform::translation(5, -7) * AffineTransform::rotation(30) *
                              AffineTransform::scaling(2, 0.5f);
    ASSERT_TRUE(t.isInvertible());
    const Vec2 points[] = {{0, 0}, {3, 4}, {-10, 2.5f}};
    for (const Vec2& p : points) expectNear(t.inverted().apply(t.apply(p)), p);
    // The first check applies the inverse after the map; this product applies it before. Both
    // orders have to give the point back.
    const AffineTransform roundTrip = t * t.inverted();
    expectNear(roundTrip.apply(Vec2(8, 9)), {8, 9});
}

TEST(AffineTransform, SingularMapHasNoInverse) {
    // A scale of 0 puts all points with the same y on one spot, so no map can recover their x.
    const AffineTransform flat = AffineTransform::scaling(0, 1);
    EXPECT_FALSE(flat.isInvertible());
    // Inverting such a map is still allowed and must give finite numbers: (5, 5) goes to the
    // origin and not to infinity.
    expectNear(flat.inverted().apply(Vec2(5, 5)), {0, 0});
}

TEST(AffineTransform, RectMapsToTheBoxAroundItsCorners) {
    const Rect r(0, 0, 4, 2);
    // The far corner (4, 2) goes to (2, -4), so the box runs from 0 to 2 in x and from -4 to 0 in
    // y. Width and height trade places.
    const Rect turned = AffineTransform::rotation(90).apply(r);
    // (4, 0) goes to (0, -4) and (0, 2) to (2, 0).
    EXPECT_NEAR(turned.getMinX(), 0, 1e-4f);
    EXPECT_NEAR(turned.getMaxX(), 2, 1e-4f);
    EXPECT_NEAR(turned.getMinY(), -4, 1e-4f);
    EXPECT_NEAR(turned.getMaxY(), 0, 1e-4f);
}

TEST(AffineTransform, AnUnturnedRectMapsExactlyAsItsFourCornersDo) {
    // Maps without a turn or a shear take a shorter way; it must give the very same box.
    const AffineTransform maps[] = {
        AffineTransform::identity(),  {0.9876543f, 0, 0, 1.0312f, 361.25f, 139.7f},
        {-2.5f, 0, 0, 0.75f, 10, -3}, {1.5f, 0, 0, -1.25f, -0.1f, 1e4f},
        {0, 0, 0, 3, 5, 5},           AffineTransform::rotation(30) * AffineTransform::scaling(2, 1),
    };
    // The last rectangle has no size, so its four corners coincide and the box must be empty as
    // well.
    const Rect rects[] = {Rect(0, 0, 42, 42), Rect(-3.5f, 7.25f, 12, 46), Rect(1, 2, 0, 0)};
    for (const AffineTransform& t : maps) {
        for (const Rect& r : rects) {
            const Vec2 corners[4] = {
                t.apply(Vec2(r.getMinX(), r.getMinY())), t.apply(Vec2(r.getMaxX(), r.getMinY())),
                t.apply(Vec2(r.getMaxX(), r.getMaxY())), t.apply(Vec2(r.getMinX(), r.getMaxY()))};
            // Minimum and maximum are searched over all corners because a negative scale swaps
            // sides: with -2.5 in x, the rectangle's right edge becomes the left edge of the box.
            float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
            for (const Vec2& p : corners) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const Rect box = t.apply(r);
            EXPECT_EQ(box, Rect(minX, minY, maxX - minX, maxY - minY))
                << "map " << t.a << " " << t.b << " " << t.c << " " << t.d << ", rect at " << r.getMinX();
        }
    }
}

}  // namespace
}  // namespace stage
