/*
 * Sends presses, moves and releases to a button and checks what comes of them: the colour of
 * rendered pixels, the zoom and the touch events a listener collects. The fixture makes a new
 * button for each test and adds it to the scene. A test then sends touches, steps frames where the
 * zoom needs time, and renders the scene to read its pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stage/ui/Button.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGrey(128, 128, 128, 255), kBlack(0, 0, 0, 255);

/// A 20 x 10 button centred at (50, 50): red normally, blue pressed, grey disabled. It covers
/// 40..60 across and 45..55 up.
class ButtonTest : public UiTest {
protected:
    // The base SetUp must run first, because the button is added to the scene it prepares. If the
    // button is null, ASSERT_NE leaves SetUp before any line uses it.
    void SetUp() override {
        UiTest::SetUp();
        button = Button::create(uiFixture("red.png"), uiFixture("blue.png"), uiFixture("gray.png"));
        ASSERT_NE(button, nullptr);
        button->setPosition(50, 50);
        button->addTouchEventListener([this](Ref*, TouchEventType type) { events.push_back(type); });
        scene->addChild(button);
    }

    // Renders the scene anew at each call, so the colour shows the button's state at that moment.
    Color4B colourAt(int x, int y) { return pixelAtPoint(renderScene(100, 100), x, y); }

    Button* button = nullptr;
    std::vector<TouchEventType> events;
};

TEST_F(ButtonTest, ShowsThePictureOfItsState) {
    EXPECT_EQ(button->getContentSize(), Size(20, 10)) << "the normal picture's size";
    EXPECT_TRUE(button->isTouchEnabled());
    struct Step {
        const char* what;
        void (*act)();
        void (*change)(Button*);
        Color4B expected;
    };
    // The steps share one button and each starts from the state the last one left: "and back on"
    // needs the finger still down from "pressed". The actions are plain function pointers, so
    // their lambdas cannot capture, and the button is passed in as an argument.
    const Step steps[] = {
        {"at rest", [] {}, [](Button*) {}, kRed},
        {"pressed", [] { press(Vec2(50, 50)); }, [](Button*) {}, kBlue},
        {"the finger slides off", [] { move(Vec2(90, 90)); }, [](Button*) {}, kRed},
        {"and back on", [] { move(Vec2(45, 50)); }, [](Button*) {}, kBlue},
        {"released", [] { release(Vec2(45, 50)); }, [](Button*) {}, kRed},
        {"not bright", [] {}, [](Button* b) { b->setBright(false); }, kGrey},
        {"bright again", [] {}, [](Button* b) { b->setBright(true); }, kRed},
        {"disabled", [] {}, [](Button* b) { b->setEnabled(false); }, kGrey},
        {"disabled and pressed", [] { press(Vec2(50, 50)); }, [](Button*) {}, kGrey},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        step.change(button);
        const Color4B actual = colourAt(50, 50);
        EXPECT_TRUE(near(actual, step.expected)) << describe(actual);
    }
    // The last step left the finger down, so it is lifted before the events are compared. The four
    // expected events all come from the first touch: one press, two moves and one release.
    release(Vec2(50, 50));
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Moved,
                                                   TouchEventType::Moved, TouchEventType::Ended}))
        << "a disabled button hears nothing";
}

TEST_F(ButtonTest, PressZoomGrowsWhilePressedAndShrinksBackOnRelease) {
    button->setPressZoomEnabled(true);
    // Just right of the button's box: covered only while the drawing is zoomed by a tenth.
    const Vec2 beside(60.5f, 50);

    press(Vec2(50, 50));
    stepFrames(5);
    EXPECT_FLOAT_EQ(button->getZoom(), 1.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << "the node's own scale stays";
    // Zoomed by 1.1 about its centre, the 20-point width is drawn 22 wide and spans 39..61, so the
    // pixel at 60 turns blue.
    EXPECT_TRUE(near(colourAt(60, 50), kBlue));
    EXPECT_FALSE(button->hitTest(beside)) << "the touch area does not grow";

    release(Vec2(50, 50));
    // One frame must leave the zoom above 1, and five more must bring it back to exactly 1.
    stepFrames(1);
    EXPECT_GT(button->getZoom(), 1.0f) << "shrinking takes a moment";
    stepFrames(5);
    EXPECT_FLOAT_EQ(button->getZoom(), 1.0f);
    EXPECT_TRUE(near(colourAt(60, 50), kBlack));

    // A release outside shrinks it back as well.
    press(Vec2(50, 50));
    stepFrames(5);
    release(Vec2(90, 90));
    stepFrames(5);
    EXPECT_FLOAT_EQ(button->getZoom(), 1.0f);
    EXPECT_EQ(events.back(), TouchEventType::Canceled);
}

TEST_F(ButtonTest, WithoutPressZoomThePictureKeepsItsSize) {
    press(Vec2(50, 50));
    stepFrames(5);
    EXPECT_FLOAT_EQ(button->getZoom(), 1.0f);
    // The unzoomed picture ends at 60, so this pixel keeps the black of the background even during
    // a press.
    EXPECT_TRUE(near(colourAt(60, 50), kBlack));
    release(Vec2(50, 50));
}

TEST_F(ButtonTest, DrawsItsTitleCentredAndOffset) {
    button->setContentSize(Size(80, 40));  // 10..90 across, 30..70 up
    button->setTitleFontName(kFont);
    button->setTitleFontSize(20);
    button->setTitleColor(Color3B(255, 255, 255));
    button->setTitleText("OK");
    ASSERT_TRUE(button->getTitle().hasUsableFont());

    // Boxes the pixels whose green is at least 200. The red picture has no green, so only the
    // white title counts. Without a match the width is -1 - 100 = -101, which the size check after
    // the first call catches.
    const auto whiteRows = [this] {
        const Image image = renderScene(100, 100);
        float low = 100, high = -1, left = 100, right = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const Color4B c = pixelAtPoint(image, x, y);
                if (c.g < 200) continue;
                low = std::min(low, float(y)), high = std::max(high, float(y));
                left = std::min(left, float(x)), right = std::max(right, float(x));
            }
        return Rect(left, low, right - left, high - low);
    };
    const Rect centred = whiteRows();
    ASSERT_GT(centred.size.width, 5);
    EXPECT_NEAR(centred.getMidX(), 50, 3);
    EXPECT_NEAR(centred.getMidY(), 50, 4);

    button->setTitleOffset(Vec2(0, 10));
    const Rect raised = whiteRows();
    // Comparing two boxes cancels out how the glyphs sit around the middle, so the tolerance can
    // be tighter than for the centring above.
    EXPECT_NEAR(raised.getMidY() - centred.getMidY(), 10, 1);
}

TEST_F(ButtonTest, ANormalPictureThatDoesNotLoadGivesNoButton) {
    EXPECT_EQ(Button::create("res/Default/NoSuchButton.png"), nullptr);
    // Only the normal picture decides whether there is a button; one whose pressed picture does
    // not load is still made.
    Button* partial = Button::create(uiFixture("red.png"), "res/Default/NoSuchPress.png");
    ASSERT_NE(partial, nullptr);
    press(Vec2(50, 50));
    release(Vec2(50, 50));
}

}  // namespace
}  // namespace stage
