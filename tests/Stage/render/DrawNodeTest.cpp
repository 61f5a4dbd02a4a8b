#include <gtest/gtest.h>

#include <array>

#include "Stage/scene/DrawNode.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

using DrawNodeTest = RenderFixture;

/// How many pixels of column `x` (or row, for a vertical line) are lit.
int litInColumn(const Image& image, int x) {
    // Red alone is tested, which is enough for white lines on black. A pixel counts as lit from
    // 128 up, so a faint edge is not taken for part of the line.
    int lit = 0;
    for (int y = 0; y < image.height; ++y) lit += image.pixelAt(x, y).r > 127 ? 1 : 0;
    return lit;
}
// Across a row the count gives the thickness of a vertical line, provided nothing else lit crosses
// that row.
int litInRow(const Image& image, int y) {
    int lit = 0;
    for (int x = 0; x < image.width; ++x) lit += image.pixelAt(x, y).r > 127 ? 1 : 0;
    return lit;
}

TEST_F(DrawNodeTest, LinesAreAsManyPixelsWideAsTheirWidthAtAnyScale) {
    struct Case {
        float width;
        float pointsPerPixel;  // design points per pixel of the 100 x 100 target
        float nodeScale;
    };
    // The width is in target pixels, not points: {2, 2, 1} must still give 2 pixels where one
    // pixel spans two points, and {4, 1, 3} must give 4, not 12.
    const Case cases[] = {{2, 1, 1}, {4, 1, 1}, {6, 1, 1}, {2, 2, 1}, {4, 2, 1}, {6, 0.5f, 1}, {4, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", points per pixel " << c.pointsPerPixel
                                        << ", node scale " << c.nodeScale);
        // The design area grows with the ratio so that it always fills the same 100 pixels: 200
        // points at ratio 2, 50 points at 0.5.
        const float side = kSize * c.pointsPerPixel;
        RefPtr<DrawNode> node(DrawNode::create(c.width));
        node->setScale(c.nodeScale);
        // Across and up through the middle of the target, in the node's own space.
        const float middle = side / 2 / c.nodeScale;
        // Dividing by the node's scale cancels it for positions, leaving only the width to be
        // tested. At scale 3 the line runs from x = 3.3 to 30 in node space and lands on pixels 10
        // to 90.
        node->drawLine({side * 0.1f / c.nodeScale, middle}, {side * 0.9f / c.nodeScale, middle},
                       Color4F::white());
        // Ends at 30% of the height, so it covers rows 70 to 89 and stays clear of the horizontal
        // line around row 50.
        node->drawLine({middle, side * 0.1f / c.nodeScale}, {middle, side * 0.3f / c.nodeScale},
                       Color4F::white());
        DrawList list;
        // Set before the visit, because that is when the node adds its geometry to the list.
        list.setPointsPerPixel(c.pointsPerPixel);
        node->visit(list, AffineTransform::identity());
        const Image image = draw(list, {0, 0, side, side});
        // Column 30 meets only the horizontal line, as the vertical one stands at x = 50.
        EXPECT_EQ(litInColumn(image, 30), c.width) << "the horizontal line's thickness";
        EXPECT_EQ(litInRow(image, 80), c.width) << "the vertical line's thickness";
        // A line of twice the width would reach this row: at width 6 the right one covers rows 47
        // to 52, a doubled one 44 to 55.
        EXPECT_EQ(litInRow(image, 50 - static_cast<int>(c.width)), 0) << "nothing above the line";
    }
}

TEST_F(DrawNodeTest, EachSegmentKeepsTheWidthItWasDrawnWith) {
    RefPtr<DrawNode> node(DrawNode::create(2));
    node->drawLine({10, 70}, {90, 70}, Color4F::white());
    // Affects only segments drawn from here on; the one above keeps its 2 pixels.
    node->setLineWidth(6);
    node->drawLine({10, 30}, {90, 30}, Color4F::white());
    DrawList list;
    node->visit(list, AffineTransform::identity());
    EXPECT_EQ(list.commands().size(), 1u) << "all lines of a node batch together";
    const Image image = draw(list);
    // Row 50 separates the two lines: y = 70 lies in the upper half of the picture and y = 30 in
    // the lower, so each is counted alone.
    int upper = 0, lower = 0;
    for (int y = 0; y < 50; ++y) upper += image.pixelAt(50, y).r > 127 ? 1 : 0;
    for (int y = 50; y < 100; ++y) lower += image.pixelAt(50, y).r > 127 ? 1 : 0;
    EXPECT_EQ(upper, 2);
    EXPECT_EQ(lower, 6);
}

TEST_F(DrawNodeTest, LineColoursAreTintedAndFadedByTheNode) {
    RefPtr<DrawNode> node(DrawNode::create(10));
    node->drawLine({0, 50}, {100, 50}, Color4F(1, 1, 0, 1));
    node->drawLine({0, 20}, {100, 20}, Color4F(1, 1, 1, 0.5f));
    node->setColor(Color3B(255, 128, 255));
    node->setOpacity(128);
    DrawList list;
    node->visit(list, AffineTransform::identity());
    const Image image = draw(list);
    // Line colour times node colour times opacity, over black: green is 255 * 128/255 * 128/255,
    // about 64. The second line's own alpha of 0.5 halves that again, to 32.
    EXPECT_TRUE(pixelNear(image, 50, 50, {128, 64, 0, 255}));
    EXPECT_TRUE(pixelNear(image, 50, 80, {64, 32, 64, 255}));
}

TEST_F(DrawNodeTest, ClearAndPointLikeSegmentsDrawNothing) {
    RefPtr<DrawNode> node(DrawNode::create(4));
    node->drawLine({10, 10}, {90, 90}, Color4F::white());
    node->clear();
    EXPECT_EQ(node->getSegmentCount(), 0u);
    // Both ends coincide, so the segment has no length and must not leave even an empty command in
    // the list.
    node->drawLine({50, 50}, {50, 50}, Color4F::white());
    DrawList list;
    node->visit(list, AffineTransform::identity());
    EXPECT_TRUE(list.commands().empty());
}

// Three horizontal bands drawn through slots: redrawing one slot changes only its band, an emptied
// slot draws nothing, and the plain segments draw before every slot.
// A range of slots draws those slots' lines alone, as the whole node would draw them; a range
// running past the last slot is cut there.
TEST_F(DrawNodeTest, ARangeOfSlotsDrawsThoseSlotsAlone) {
    RefPtr<DrawNode> node(DrawNode::create(10));
    node->setSlots(3, 1);
    const Color4B red(255, 0, 0, 255);
    for (size_t slot = 0; slot < 3; ++slot) {
        const float y = 20.0f + 30.0f * static_cast<float>(slot);
        node->drawLine(slot, {0, y}, {100, y}, red);
    }
    node->drawLine({50, 0}, {50, 100}, Color4F(0, 0, 1, 1));
    struct Case {
        const char* name;
        size_t first, count;
        std::array<bool, 3> drawn;
    };
    const Case cases[] = {
        {"the middle slot", 1, 1, {false, true, false}},
        {"the last two", 1, 2, {false, true, true}},
        {"past the end", 2, 50, {false, false, true}},
        {"none", 0, 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        node->visitSlots(list, AffineTransform::translation(0, 0), c.first, c.count);
        const Image image = draw(list);
        for (int slot = 0; slot < 3; ++slot) {
            const int row = 100 - (20 + 30 * slot);
            EXPECT_EQ(pixelNear(image, 20, row, red), c.drawn[slot]) << "slot " << slot;
        }
        EXPECT_FALSE(pixelNear(image, 50, 5, {0, 0, 255, 255})) << "no plain segment";
    }
}

// Three horizontal bands drawn through slots: redrawing one slot changes only its band, an emptied
// slot draws nothing, and the plain segments draw before every slot.
TEST_F(DrawNodeTest, ASlotIsRedrawnWithoutTouchingTheOthers) {
    RefPtr<DrawNode> node(DrawNode::create(10));
    node->setSlots(3, 2);
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
    const Color4F blue(0, 0, 1, 1);
    for (size_t slot = 0; slot < 3; ++slot) {
        // The bands lie at y = 20, 50 and 80, which are rows 80, 50 and 20 of the picture.
        const float y = 20.0f + 30.0f * static_cast<float>(slot);
        node->drawLine(slot, {0, y}, {100, y}, red);
    }
    // Crosses all three bands and is recorded after them, so only the drawing order can put it
    // underneath.
    node->drawLine({50, 0}, {50, 100}, blue);
    EXPECT_EQ(node->getSegmentCount(), 4u);

    // Drawing into a slot adds to what it holds, so the old red line has to be cleared first.
    node->clearSlot(1);
    node->drawLine(1, {0, 50}, {100, 50}, green);
    node->drawLine(1, {0, 55}, {0, 55}, green);  // a point: held, but draws nothing
    node->clearSlot(2);
    // One plain segment, one in slot 0, two in slot 1 and none in slot 2. The point counts
    // although it draws nothing.
    EXPECT_EQ(node->getSegmentCount(), 4u);
    EXPECT_EQ(node->slotSegmentCount(0), 1u);
    EXPECT_EQ(node->slotSegmentCount(1), 2u);
    EXPECT_EQ(node->slotSegmentCount(2), 0u);
    // The copy lists them as they draw: plain first, then slot by slot.
    const std::vector<DrawNode::Segment> segments = node->getSegments();
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[0].color, blue.toColor4B());
    EXPECT_EQ(segments[1].from.y, 20.0f);
    EXPECT_EQ(segments[2].color, green);

    DrawList list;
    node->visit(list, AffineTransform::identity());
    const Image image = draw(list);
    // Rows count from the top of the picture: y = 20 is row 80.
    EXPECT_TRUE(pixelNear(image, 20, 80, {255, 0, 0, 255})) << "slot 0 kept its line";
    EXPECT_TRUE(pixelNear(image, 20, 50, {0, 255, 0, 255})) << "slot 1 holds its new line only";
    EXPECT_TRUE(pixelNear(image, 20, 20, {0, 0, 0, 255})) << "an emptied slot draws nothing";
    // Here the blue line crosses slot 0's band, and red wins although blue was recorded later.
    EXPECT_TRUE(pixelNear(image, 50, 80, {255, 0, 0, 255})) << "the slots draw over the plain segments";

    // Empties the slots as well as the plain segments.
    node->clear();
    EXPECT_EQ(node->getSegmentCount(), 0u);
    EXPECT_EQ(node->slotSegmentCount(0), 0u);
    DrawList emptied;
    node->visit(emptied, AffineTransform::identity());
    EXPECT_TRUE(emptied.commands().empty());
}

}  // namespace
}  // namespace stage
