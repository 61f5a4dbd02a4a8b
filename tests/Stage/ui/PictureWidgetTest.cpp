/*
 * Renders widgets that draw a picture file into a small scene and checks the pixels box by box.
 * Coordinates are points with y growing upwards, so a top edge has the larger y. The fixture
 * pictures carry flat colours in known places, and the colour found in a box tells which part of
 * the picture landed there. Checks that need no drawing read sizes, insets and the file name back
 * instead.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Stage/ui/ImageView.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Scale9Sprite.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

// Black is expected where nothing is drawn: outside a widget or past the end of a bar's filled
// part.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255),
    kGrey(128, 128, 128, 255), kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

class PictureWidgetTest : public UiTest {
protected:
    /// Every pixel of the design box `box` has `expected` colour.
    static testing::AssertionResult boxIs(const Image& image, const Rect& box, const Color4B& expected) {
        // The upper ends are left out, so boxes that touch share no point: x 10 with width 10
        // reads 10 to 19. The first wrong point ends the search and is named in the message; a box
        // without area passes.
        for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
            for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
                const Color4B actual = pixelAtPoint(image, x, y);
                if (!near(actual, expected)) {
                    return testing::AssertionFailure()
                           << "the point (" << x << ", " << y << ") is " << describe(actual) << ", expected "
                           << describe(expected);
                }
            }
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(PictureWidgetTest, NineSlicesKeepTheCornersWhenStretched) {
    // corners.png is 30 x 30 with 10-point corners; stretched to 120 x 90 with its corner at (10, 10).
    Scale9Sprite* panel = Scale9Sprite::create(uiFixture("corners.png"), CapInsets{10, 10, 10, 10});
    ASSERT_NE(panel, nullptr);
    // With the default middle anchor, (10, 10) would be the panel's centre and part of it would
    // fall outside the rendered image.
    panel->setAnchorPoint(Vec2::zero());
    panel->setPosition(10, 10);
    panel->setContentSize(Size(120, 90));
    scene->addChild(panel);
    const Image image = renderScene(140, 110);

    struct Region {
        const char* what;
        Rect box;
        Color4B colour;
    };
    // The panel covers x 10 to 130 and y 10 to 100. Two 10-point caps leave a middle of 120 - 20 =
    // 100 by 90 - 20 = 70, starting at (20, 20).
    const Region regions[] = {
        {"top-left corner", {10, 90, 10, 10}, kRed},     {"top-right corner", {120, 90, 10, 10}, kGreen},
        {"bottom-left corner", {10, 10, 10, 10}, kBlue}, {"bottom-right corner", {120, 10, 10, 10}, kYellow},
        {"top edge", {20, 90, 100, 10}, kGrey},          {"left edge", {10, 20, 10, 70}, kGrey},
        {"middle", {20, 20, 100, 70}, kWhite},           {"outside", {0, 0, 140, 10}, kBlack},
    };
    for (const Region& region : regions) {
        SCOPED_TRACE(region.what);
        EXPECT_TRUE(boxIs(image, region.box, region.colour));
    }

    // The same picture stretched whole grows its corners with it.
    panel->removeFromParent();
    ImageView* stretched = ImageView::create(uiFixture("corners.png"));
    stretched->setAnchorPoint(Vec2::zero());
    stretched->setPosition(10, 10);
    stretched->setContentSize(Size(120, 90));
    scene->addChild(stretched);
    // A corner is a third of the picture each way, so here red grows to 40 x 30 and fills x 10 to
    // 50, y 70 to 100. The box stops 5 points short of both inner borders.
    EXPECT_TRUE(boxIs(renderScene(140, 110), Rect(10, 75, 35, 25), kRed));
}

TEST_F(PictureWidgetTest, ADefaultNineSliceTakesAThirdForEachCap) {
    Scale9Sprite* panel = Scale9Sprite::create(uiFixture("corners.png"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getCapInsets(), (CapInsets{10, 10, 10, 10}));
    EXPECT_EQ(panel->getContentSize(), Size(30, 30));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));

    LogCapture log;
    EXPECT_EQ(Scale9Sprite::create("res/Common/NoSuchPanel.png"), nullptr);
}

TEST_F(PictureWidgetTest, AnImageTakesItsPicturesSizeUntilOneIsSet) {
    ImageView* image = ImageView::create(uiFixture("corners.png"));
    EXPECT_EQ(image->getContentSize(), Size(30, 30));
    EXPECT_TRUE(image->loadTexture(uiFixture("red.png")));
    EXPECT_EQ(image->getContentSize(), Size(20, 10)) << "a new picture brings its size";
    image->setContentSize(Size(60, 60));
    EXPECT_TRUE(image->loadTexture(uiFixture("corners.png")));
    EXPECT_EQ(image->getContentSize(), Size(60, 60)) << "a set size stays";

    LogCapture log;
    // A failed load does not keep the earlier picture: the texture becomes null, while the file
    // name is the one asked for.
    EXPECT_FALSE(image->loadTexture("res/Room/NoSuchPicture.png"));
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_EQ(image->getPictureFile(), "res/Room/NoSuchPicture.png");
}

TEST_F(PictureWidgetTest, ALoadingBarShowsItsPictureUpToThePercentage) {
    // bar.png is 40 x 10: green on the left half, blue on the right half.
    struct Case {
        const char* what;
        float percent;
        LoadingBar::Direction direction;
        bool sliced;
        std::vector<std::pair<Rect, Color4B>> expected;  // boxes relative to the bar's corner
    };
    using D = LoadingBar::Direction;
    // The bar is 40 points wide, so 75 percent shows 30 points: 20 green, then 10 blue. Unsliced,
    // the picture is cut, not squeezed; filled from the right, 25 percent uncovers its last 10
    // points, which are blue.
    const Case cases[] = {
        {"empty", 0, D::LeftToRight, false, {{{0, 0, 40, 10}, kBlack}}},
        {"a quarter", 25, D::LeftToRight, false, {{{0, 0, 10, 10}, kGreen}, {{10, 0, 30, 10}, kBlack}}},
        {"three quarters",
         75,
         D::LeftToRight,
         false,
         {{{0, 0, 20, 10}, kGreen}, {{20, 0, 10, 10}, kBlue}, {{30, 0, 10, 10}, kBlack}}},
        {"full", 100, D::LeftToRight, false, {{{0, 0, 20, 10}, kGreen}, {{20, 0, 20, 10}, kBlue}}},
        {"above full is full",
         250,
         D::LeftToRight,
         false,
         {{{0, 0, 20, 10}, kGreen}, {{20, 0, 20, 10}, kBlue}}},
        {"below empty is empty", -5, D::LeftToRight, false, {{{0, 0, 40, 10}, kBlack}}},
        {"not a number is empty",
         std::numeric_limits<float>::quiet_NaN(),
         D::LeftToRight,
         false,
         {{{0, 0, 40, 10}, kBlack}}},
        {"a quarter from the right",
         25,
         D::RightToLeft,
         false,
         {{{0, 0, 30, 10}, kBlack}, {{30, 0, 10, 10}, kBlue}}},
        // Sliced with 5-point caps: half the width keeps both caps, so the right end shows blue.
        {"half, sliced",
         50,
         D::LeftToRight,
         true,
         {{{0, 0, 5, 10}, kGreen}, {{15, 0, 5, 10}, kBlue}, {{20, 0, 20, 10}, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadingBar* bar = LoadingBar::create(uiFixture("bar.png"));
        bar->setAnchorPoint(Vec2::zero());
        bar->setPosition(10, 10);
        bar->setDirection(c.direction);
        bar->setScale9Enabled(c.sliced);
        // Set in every case, so the unsliced ones also show that caps change nothing there.
        bar->setCapInsets(CapInsets{5, 5, 0, 0});
        bar->setPercent(c.percent);
        // NaN fails both comparisons, so it must not be stored as given; 250 and -5 must be held
        // to the range too.
        EXPECT_GE(bar->getPercent(), 0.0f);
        EXPECT_LE(bar->getPercent(), 100.0f);
        scene->addChild(bar);
        const Image image = renderScene(60, 30);
        for (const auto& [box, colour] : c.expected) {
            EXPECT_TRUE(boxIs(image, Rect(box.origin + Vec2(10, 10), box.size), colour));
        }
        // A bar left in the scene would show where a later case expects black.
        bar->removeFromParent();
    }
}

}  // namespace
}  // namespace stage
