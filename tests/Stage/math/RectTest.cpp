/*
 * Checks rectangle containment, overlap and union, and the conversion from float to byte colours,
 * with small tables of hand-worked values. Edges count as part of a rectangle throughout.
 */
#include <gtest/gtest.h>

#include "Stage/math/Color4F.h"
#include "Stage/math/Rect.h"

namespace stage {
namespace {

TEST(Rect, ContainsPointIncludesTheEdges) {
    // The arguments are origin and size, so this spans 10 to 40 in x and 20 to 60 in y. The
    // corners (10, 20) and (40, 60) are inside.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {{{10, 20}, true},    {{40, 60}, true},     {{25, 40}, true},
                          {{9.9f, 30}, false}, {{40.1f, 30}, false}, {{20, 19.9f}, false},
                          {{20, 60.1f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(r.containsPoint(c.point), c.inside);
    }
}

TEST(Rect, IntersectsWhenOverlappingOrTouching) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool intersects;
    };
    // The rectangle at x = 10 only shares an edge with r and still counts, while a gap of 0.5 does
    // not. The one at y = -6 ends at -1, below r.
    const Case cases[] = {{{5, 5, 10, 10}, true},    {{10, 0, 5, 5}, true},  {{2, 2, 1, 1}, true},
                          {{10.5f, 0, 5, 5}, false}, {{0, -6, 5, 5}, false}, {{-20, -20, 50, 50}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.intersects);
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersectsRect(r), c.intersects);
    }
}

TEST(Rect, UnionHoldsBoth) {
    // The second rectangle covers 5 to 25 in x and -5 to 0 in y, so together they reach from 0 to
    // 25 and from -5 to 10.
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWithRect(Rect(5, -5, 20, 5)), Rect(0, -5, 25, 15));
    EXPECT_EQ(Rect(1, 1, 2, 2).unionWithRect(Rect(0, 0, 5, 5)), Rect(0, 0, 5, 5));
}

TEST(Color4F, ConvertsToBytesRoundedAndClamped) {
    // Half of 255 is 127.5 and rounds up to 128; values outside 0 to 1 end at 255 and 0 instead of
    // wrapping around.
    EXPECT_EQ(Color4F(0.5f, 1.5f, -0.2f, 1.0f).toColor4B(), Color4B(128, 255, 0, 255));
    EXPECT_EQ(Color4F(Color4B(10, 20, 30, 40)).toColor4B(), Color4B(10, 20, 30, 40));
}

}  // namespace
}  // namespace stage
