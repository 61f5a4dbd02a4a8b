/*
 * Drives a widget with presses, moves, releases and cancels sent straight to the event dispatcher,
 * and compares what its touch listener hears with the expected sequence. The fixture's listener
 * turns each event into a word and appends it to a shared list, which a test must clear if it
 * wants to judge a sequence alone. Further tests cover highlighting, widgets that must stay
 * silent, hit areas under transforms, swallowing, and listeners that remove their widget or
 * replace themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/ui/Widget.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

using Events = std::vector<std::string>;

// Words instead of enum values make a failed comparison of two event lists readable.
const char* nameOf(TouchEventType type) {
    switch (type) {
        case TouchEventType::Began:
            return "began";
        case TouchEventType::Moved:
            return "moved";
        case TouchEventType::Ended:
            return "ended";
        case TouchEventType::Canceled:
            return "canceled";
    }
    return "?";
}

/// A 100 x 100 widget centred at (200, 200): it covers 150..250 on both axes.
class WidgetTouchTest : public UiTest {
protected:
    // The base set-up has to run first, since it creates the backend and the scene the widget is
    // added to.
    void SetUp() override {
        UiTest::SetUp();
        widget = Widget::create();
        widget->setContentSize(Size(100, 100));
        widget->setPosition(200, 200);
        widget->setTouchEnabled(true);
        widget->addTouchEventListener([this](Ref* sender, TouchEventType type) {
            EXPECT_EQ(sender, widget);
            events.push_back(nameOf(type));
        });
        scene->addChild(widget);
    }

    Widget* widget = nullptr;
    Events events;
};

const Vec2 kInside(200, 200);
// Off centre but within 150..250 on both axes, so a move here stays on the widget.
const Vec2 kOtherInside(240, 160);
const Vec2 kOutside(300, 200);

TEST_F(WidgetTouchTest, ReportsAClickOnlyWhenReleasedInside) {
    struct Case {
        const char* what;
        std::vector<std::pair<char, Vec2>> touches;  // p press, m move, r release, c cancel
        Events expected;
    };
    // The release point itself decides between "ended" and "canceled", even with no move before
    // it. A touch that begins outside is never reported, though it later moves in. The edge case
    // presses the top left corner (150, 250) and releases at the bottom right (250, 150), so the
    // bounds count as inside.
    const Case cases[] = {
        {"a tap", {{'p', kInside}, {'m', kOtherInside}, {'r', kOtherInside}}, {"began", "moved", "ended"}},
        {"released outside",
         {{'p', kInside}, {'m', kOutside}, {'r', kOutside}},
         {"began", "moved", "canceled"}},
        {"out and back in",
         {{'p', kInside}, {'m', kOutside}, {'m', kInside}, {'r', kInside}},
         {"began", "moved", "moved", "ended"}},
        {"released outside without a move", {{'p', kInside}, {'r', kOutside}}, {"began", "canceled"}},
        {"cancelled by the system", {{'p', kInside}, {'c', kInside}}, {"began", "canceled"}},
        {"begun outside", {{'p', kOutside}, {'m', kInside}, {'r', kInside}}, {}},
        {"on the edge", {{'p', Vec2(150, 250)}, {'r', Vec2(250, 150)}}, {"began", "ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one widget and one list, so leftovers from the previous case would spoil
        // the comparison.
        events.clear();
        for (const auto& [kind, at] : c.touches) {
            switch (kind) {
                case 'p':
                    press(at);
                    break;
                case 'm':
                    move(at);
                    break;
                case 'r':
                    release(at);
                    break;
                case 'c':
                    cancel(at);
                    break;
            }
        }
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(widget->isHighlighted());
    }
}

TEST_F(WidgetTouchTest, HighlightFollowsTheFingerInAndOut) {
    press(kInside);
    EXPECT_TRUE(widget->isHighlighted());
    move(kOutside);
    EXPECT_FALSE(widget->isHighlighted());
    move(kOtherInside);
    EXPECT_TRUE(widget->isHighlighted());
    release(kOtherInside);
    EXPECT_FALSE(widget->isHighlighted());
}

TEST_F(WidgetTouchTest, DisabledHiddenOrDeafWidgetsHearNothing) {
    struct Case {
        const char* what;
        void (*prepare)(Widget*);
    };
    const Case cases[] = {
        {"disabled", [](Widget* w) { w->setEnabled(false); }},
        {"touch off", [](Widget* w) { w->setTouchEnabled(false); }},
        {"hidden", [](Widget* w) { w->setVisible(false); }},
        {"scaled to nothing", [](Widget* w) { w->setScale(0); }},
        {"off stage", [](Widget* w) { w->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference keeps the widget alive through the case that takes it off its parent, as
        // it is still used afterwards.
        RefPtr<Widget> fresh(Widget::create());
        fresh->setContentSize(Size(100, 100));
        fresh->setPosition(200, 200);
        fresh->setTouchEnabled(true);
        Events heard;
        fresh->addTouchEventListener([&](Ref*, TouchEventType type) { heard.push_back(nameOf(type)); });
        scene->addChild(fresh.get());
        // Runs after the widget has joined the scene, so that "off stage" really removes it from a
        // parent.
        c.prepare(fresh.get());
        press(kInside);
        release(kInside);
        EXPECT_EQ(heard, Events{});
        // Leaves the scene clear for the next case, and keeps a listener that refers to this
        // round's `heard` from staying on stage.
        fresh->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, HitTestFollowsScaleAndRotation) {
    widget->setScale(2.0f, 0.5f);  // now 100..300 wide, 175..225 high
    widget->setRotation(90);       // and turned: 175..225 wide, 100..300 high
    // 290 lies within the turned height of 100..300. The next point swaps the offset to the x
    // axis, where it would hit without the rotation, and the last is 10 points above the top.
    EXPECT_TRUE(widget->hitTest(Vec2(200, 290)));
    EXPECT_FALSE(widget->hitTest(Vec2(290, 200)));
    EXPECT_FALSE(widget->hitTest(Vec2(200, 310)));
}

TEST_F(WidgetTouchTest, SwallowingKeepsTheTouchFromNodesBehind) {
    // A listener on the scene, which is drawn behind the widget.
    int behind = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](const Touch&) {
        ++behind;
        return true;
    };
    // Tied to the scene node, so the widget in front is offered the touch first.
    dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    press(kInside);
    release(kInside);
    EXPECT_EQ(behind, 0);

    // The same tap now reaches both: the widget's list grows by another "began" and "ended" while
    // the listener behind counts 1.
    widget->setSwallowTouches(false);
    press(kInside);
    release(kInside);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(events, (Events{"began", "ended", "began", "ended"}));
    // The listener's callback refers to the local `behind`, so it must be gone before this
    // function returns.
    dispatcher().removeEventListener(listener);
}

TEST_F(WidgetTouchTest, TheCallbackMayRemoveTheWidget) {
    // Takes the place of the fixture's listener; were both to run, each event would be listed
    // twice.
    widget->addTouchEventListener([this](Ref* sender, TouchEventType type) {
        events.push_back(nameOf(type));
        if (type == TouchEventType::Ended) static_cast<Node*>(sender)->removeFromParent();
    });
    press(kInside);
    release(kInside);
    AutoreleasePool::instance().drain();  // frees the widget
    // `widget` dangles from here on, so the second tap works by position alone and must add
    // nothing to the list.
    press(kInside);
    release(kInside);
    EXPECT_EQ(events, (Events{"began", "ended"}));
}

TEST_F(WidgetTouchTest, TheSameCallbackRunsEachTimeAndMayReplaceItself) {
    // A callback with its own count: a copy per call would forget it.
    std::vector<int> counts;
    widget->addTouchEventListener([&counts, count = 0](Ref*, TouchEventType type) mutable {
        if (type == TouchEventType::Ended) counts.push_back(++count);
    });
    for (int i = 0; i < 3; ++i) {
        press(kInside);
        release(kInside);
    }
    // A fresh copy of the listener for each call would give 1, 1, 1.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));

    int replaced = 0;
    // The press runs this outer listener, which installs the counting one; the release then
    // reaches that one and makes `replaced` 1. If the release still went to the outer listener,
    // the count would stay 0.
    widget->addTouchEventListener([this, &replaced](Ref*, TouchEventType) {
        // Frees this very function while it runs.
        widget->addTouchEventListener([&replaced](Ref*, TouchEventType) { ++replaced; });
    });
    press(kInside);
    release(kInside);
    EXPECT_EQ(replaced, 1) << "the release went to the replacement";
}

}  // namespace
}  // namespace stage
