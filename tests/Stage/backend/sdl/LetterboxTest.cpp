/*
 * Checks the mapping between window points, drawable pixels and design points against one table of
 * window shapes. The first test takes points from the window to the design and back; the second
 * checks that the area handed to the renderer puts the visible area on the same viewport. Both
 * walk the same table, so a new row is checked in both directions and for drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Stage/backend/sdl/Letterbox.h"

namespace stage {
namespace {

// The design point is given even for points in the bars, since the conversion carries on past the
// edges.
struct PointCase {
    Vec2 window;  ///< screen points, origin top-left
    Vec2 design;  ///< design points, origin bottom-left
    bool onViewport;
};

// The viewport is in drawable pixels, and `pixelsPerPoint` counts pixels per design point, not per
// window point: 450 / 720 = 0.625.
struct LetterboxCase {
    const char* what;
    Size windowPoints;
    Size drawablePixels;
    Rect visibleArea;
    PixelBox viewport;
    float pixelsPerPoint;
    std::vector<PointCase> points;
};

const Rect kDesign{0, 0, 720, 1280};

// In "high density with bars" the scale is the smaller of 1200 / 720 and 1600 / 1280, so 1.25. The
// viewport is 900 wide and (1200 - 900) / 2 = 150 from the left. Window point 60 is pixel 120, and
// (120 - 150) / 1.25 = -24. The left and top edges belong to the viewport, the right and bottom
// ones do not.
const LetterboxCase kCases[] = {
    {"window of the design's shape",
     {450, 800},
     {450, 800},
     kDesign,
     {0, 0, 450, 800},
     0.625f,
     {{{0, 0}, {0, 1280}, true},
      {{225, 400}, {360, 640}, true},
      {{449, 799}, {718.4f, 1.6f}, true},
      {{450, 800}, {720, 0}, false}}},
    {"high-density screen: two pixels per point",
     {450, 800},
     {900, 1600},
     kDesign,
     {0, 0, 900, 1600},
     1.25f,
     {{{225, 400}, {360, 640}, true}, {{45, 80}, {72, 1152}, true}}},
    {"window made wider: bars left and right",
     {900, 800},
     {900, 800},
     kDesign,
     {225, 0, 450, 800},
     0.625f,
     {{{225, 0}, {0, 1280}, true},
      {{450, 400}, {360, 640}, true},
      {{100, 400}, {-200, 640}, false},
      {{675, 400}, {720, 640}, false}}},
    {"window made taller: bars above and below",
     {450, 1000},
     {450, 1000},
     kDesign,
     {0, 100, 450, 800},
     0.625f,
     {{{0, 100}, {0, 1280}, true},
      {{225, 500}, {360, 640}, true},
      {{10, 50}, {16, 1360}, false},
      {{10, 950}, {16, -80}, false}}},
    {"high density with bars",
     {600, 800},
     {1200, 1600},
     kDesign,
     {150, 0, 900, 1600},
     1.25f,
     {{{75, 0}, {0, 1280}, true}, {{300, 400}, {360, 640}, true}, {{60, 400}, {-24, 640}, false}}},
    {"visible area adjusted by the policy to a tall phone",
     {360, 780},
     {1080, 2340},
     Rect(0, 0, 720, 1560),
     {0, 0, 1080, 2340},
     1.5f,
     {{{180, 390}, {360, 780}, true}, {{0, 780}, {0, 0}, false}}},
    {"a pixel too wide: the spare pixel is a bar on the right",
     {451, 800},
     {451, 800},
     kDesign,
     {0, 0, 450, 800},
     0.625f,
     {{{450.5f, 400}, {720.8f, 640}, false}}},
    {"minimised window: nothing is on the viewport",
     {0, 0},
     {0, 0},
     kDesign,
     {0, 0, 0, 0},
     0.0f,
     {{{0, 0}, {0, 0}, false}}},
};

TEST(Letterbox, ViewportAndDesignPointsOfWindowPositions) {
    for (const LetterboxCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const Letterbox box(c.windowPoints, c.drawablePixels, c.visibleArea);
        EXPECT_EQ(box.viewport(), c.viewport);
        EXPECT_FLOAT_EQ(box.pixelsPerPoint(), c.pixelsPerPoint);
        for (const PointCase& p : c.points) {
            SCOPED_TRACE(testing::Message() << "window point " << p.window.x << ", " << p.window.y);
            const Vec2 design = box.toDesign(p.window);
            EXPECT_NEAR(design.x, p.design.x, 1e-3);
            EXPECT_NEAR(design.y, p.design.y, 1e-3);
            EXPECT_EQ(box.isOnViewport(p.window), p.onViewport);
            // A minimised window has no scale, so a design point has no way back to the window.
            if (c.pixelsPerPoint == 0.0f) continue;
            const Vec2 back = box.toWindow(design);
            EXPECT_NEAR(back.x, p.window.x, 1e-3);
            EXPECT_NEAR(back.y, p.window.y, 1e-3);
        }
    }
}

// For the 900 x 800 window the area runs from x = -360 with a width of 1440. Design x = 0 then
// lands on pixel 360 / 1440 * 900 = 225, the viewport's left edge.
TEST(Letterbox, DrawableAreaPutsTheVisibleAreaOnTheViewport) {
    for (const LetterboxCase& c : kCases) {
        if (c.pixelsPerPoint == 0.0f) continue;
        SCOPED_TRACE(c.what);
        const Letterbox box(c.windowPoints, c.drawablePixels, c.visibleArea);
        const Rect area = box.drawableArea();
        // Where the renderer, mapping `area` onto the whole drawable, puts the visible area's corners.
        const auto pixelX = [&](float x) {
            return (x - area.getMinX()) / area.size.width * c.drawablePixels.width;
        };
        // Counts from the bottom. The bars above and below are equal in every row, so `viewport.y`
        // fits from either end.
        const auto pixelY = [&](float y) {
            return (y - area.getMinY()) / area.size.height * c.drawablePixels.height;
        };
        EXPECT_NEAR(pixelX(c.visibleArea.getMinX()), c.viewport.x, 1e-2);
        EXPECT_NEAR(pixelX(c.visibleArea.getMaxX()), c.viewport.x + c.viewport.width, 1e-2);
        EXPECT_NEAR(pixelY(c.visibleArea.getMinY()), c.viewport.y, 1e-2);
        EXPECT_NEAR(pixelY(c.visibleArea.getMaxY()), c.viewport.y + c.viewport.height, 1e-2);
    }
}

}  // namespace
}  // namespace stage
