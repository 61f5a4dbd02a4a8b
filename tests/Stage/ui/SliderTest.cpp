/*
 * Drives a slider with touches and records its percentage at each event, so one list shows both
 * how often the listener ran and what it saw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Stage/ui/Slider.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

/// A 40 x 10 slider (bar.png) with its corner at (100, 100).
class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        slider = Slider::create();
        ASSERT_TRUE(slider->loadBarTexture(uiFixture("bar.png")));
        slider->loadProgressBarTexture(uiFixture("red.png"));
        slider->loadBallTextures(uiFixture("ball.png"));
        slider->setAnchorPoint(Vec2::zero());
        slider->setPosition(100, 100);
        // The listener reads the slider itself, so the new percentage must be in place before the
        // event is sent.
        slider->addEventListener([this](Ref*, SliderEventType) { changes.push_back(slider->getPercent()); });
        scene->addChild(slider);
    }

    Slider* slider = nullptr;
    std::vector<int> changes;
};

TEST_F(SliderTest, ATouchMovesTheBallAndDragsIt) {
    EXPECT_EQ(slider->getContentSize(), Size(40, 10));
    // The bar starts at x 100 and is 40 wide: x 110 gives 10 / 40 = 25 percent, x 130 gives 75.
    // The release adds no event.
    press(Vec2(110, 105));
    move(Vec2(130, 105));
    move(Vec2(130, 108));  // no change along the bar, no event
    move(Vec2(500, 105));  // beyond the end: full
    release(Vec2(500, 105));
    EXPECT_EQ(changes, (std::vector<int>{25, 75, 100}));
    EXPECT_EQ(slider->getPercent(), 100);

    slider->setPercent(-20);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(changes.size(), 3u) << "code that sets the percentage hears no event";
}

}  // namespace
}  // namespace stage
