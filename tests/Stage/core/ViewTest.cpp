/*
 * Checks how a view combines a window size, a design size and a policy into a scale, a visible
 * area and a mapping from window points to design points. The first test walks the whole path for
 * three window shapes, setting the frame, then the design size and policy, then reading the
 * results. The other two start from a view that already holds sizes and change them, once with
 * good values and once with refused ones. Each test case builds its own view, so nothing carries
 * over.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Stage/core/View.h"

namespace stage {
namespace {

TEST(View, DesignResolutionPoliciesForPhoneAndTabletWindows) {
    struct Case {
        Size window;
        ResolutionPolicy expectedPolicy;
        float expectedScale;
        Size expectedVisible;
        float expectedContentScale;
    };
    const Case cases[] = {
        // The design's own shape: fixed width, nothing to adjust.
        {{720, 1280}, ResolutionPolicy::FixedWidth, 1.0f, {720, 1280}, 1.0f},
        // Taller than the design: the width is kept, more height shows.
        {{1080, 2340}, ResolutionPolicy::FixedWidth, 1.5f, {720, 1560}, 1.5f},
        // Wider than the design: the height is kept, more width shows.
        {{1536, 2048}, ResolutionPolicy::FixedHeight, 1.6f, {960, 1280}, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << " x " << c.window.height);
        View view;
        ASSERT_TRUE(view.setFrameSize(c.window));
        // The game's own rule: fixed height only when the window is relatively wider than the design.
        const auto policy = c.window.height / c.window.width < 1280.0f / 720.0f
                                ? ResolutionPolicy::FixedHeight
                                : ResolutionPolicy::FixedWidth;
        // For 1536 x 2048 the ratio 1.33 is below the design's 1.78, so the height is fixed: the
        // scale is 2048 / 1280 = 1.6 and the visible width 1536 / 1.6 = 960.
        ASSERT_TRUE(view.setDesignResolutionSize(720, 1280, policy));
        view.setContentScaleFactor(std::min(c.window.height / 1280.0f, c.window.width / 720.0f));

        EXPECT_EQ(view.getResolutionPolicy(), c.expectedPolicy);
        EXPECT_FLOAT_EQ(view.getScale(), c.expectedScale);
        EXPECT_FLOAT_EQ(view.getVisibleSize().width, c.expectedVisible.width);
        EXPECT_FLOAT_EQ(view.getVisibleSize().height, c.expectedVisible.height);
        EXPECT_EQ(view.getVisibleOrigin(), Vec2(0, 0));
        // The view reports the design size after the policy has stretched it, not the 720 x 1280
        // passed in; for 1080 x 2340 that is 720 x 1560.
        EXPECT_EQ(view.getDesignResolutionSize(), view.getVisibleSize());
        EXPECT_FLOAT_EQ(view.getContentScaleFactor(), c.expectedContentScale);
        EXPECT_EQ(view.getFrameSize(), c.window);

        // Window corners (y downwards) land on the visible area's corners (y upwards).
        const Vec2 topLeft = view.convertToDesign(Vec2(0, 0));
        EXPECT_FLOAT_EQ(topLeft.x, 0);
        EXPECT_FLOAT_EQ(topLeft.y, c.expectedVisible.height);
        const Vec2 bottomRight = view.convertToDesign(Vec2(c.window.width, c.window.height));
        EXPECT_FLOAT_EQ(bottomRight.x, c.expectedVisible.width);
        EXPECT_FLOAT_EQ(bottomRight.y, 0);
        const Vec2 centre = view.convertToDesign(Vec2(c.window.width / 2, c.window.height / 2));
        EXPECT_FLOAT_EQ(centre.x, c.expectedVisible.width / 2);
        EXPECT_FLOAT_EQ(centre.y, c.expectedVisible.height / 2);
    }
}

TEST(View, ResizingTheWindowKeepsThePolicy) {
    View view;
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
    view.setFrameSize(Size(360, 800));
    EXPECT_FLOAT_EQ(view.getScale(), 0.5f);
    EXPECT_FLOAT_EQ(view.getVisibleSize().height, 1600);
    // At scale 0.5 the x becomes 100 / 0.5 = 200, and the y is measured from the bottom, (800 -
    // 700) / 0.5 = 200.
    EXPECT_EQ(view.convertToDesign(Vec2(100, 700)), Vec2(200, 200));
}

TEST(View, RejectsEmptySizesAndKeepsTheLastGoodOnes) {
    View view;
    view.setFrameSize(Size(1080, 2340));
    const Size frames[] = {{0, 100}, {100, 0}, {-5, 100}};
    for (const Size& frame : frames) EXPECT_FALSE(view.setFrameSize(frame));
    // The refused call carries a different policy on purpose, so the FixedWidth check below shows
    // that a bad size leaves the policy alone too.
    EXPECT_FALSE(view.setDesignResolutionSize(0, 1280, ResolutionPolicy::FixedHeight));
    EXPECT_EQ(view.getFrameSize(), Size(1080, 2340));
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::FixedWidth);
    // No design size was accepted here, so 1.5 comes from the view's initial one: 1080 over a
    // width of 720.
    EXPECT_FLOAT_EQ(view.getScale(), 1.5f);
}

}  // namespace
}  // namespace stage
