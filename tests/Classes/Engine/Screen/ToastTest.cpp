/*
 * Checks the short message that Toast::makeToast() puts on the running scene: its place, its look,
 * its timed life and its removal. Toasts are looked up by Toast::kToastTag among the scene's
 * children, so the tests see what is really on stage and not just the returned pointer. Frames are
 * stepped by hand, which lets the fades be read at exact moments.
 */
#include <gtest/gtest.h>

#include "Engine/Screen/Toast.h"
#include "Stage/base/RefPtr.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Label.h"
#include "Stage/ui/Scale9Sprite.h"
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

class ToastTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        scene = runEmptyScene();
    }
    /// The toast on stage, or nullptr.
    stage::Node* toastOnStage() const { return scene->getChildByTag(Toast::kToastTag); }

    // A plain pointer, good while the scene runs. No test calls toastOnStage(), which reads it,
    // after endScene().
    stage::Scene* scene = nullptr;
};

TEST_F(ToastTest, APlaceNamesWhereTheToastsCentreGoes) {
    struct Case {
        int place;
        stage::Vec2 centre;
    };
    // On the 1280 high stage, bottom and top each lie 100 from their edge (1280 - 100 = 1180), and
    // 0 gives the middle, 640.
    const Case cases[] = {
        {Toast::kPlaceBottom, {360, 100}}, {Toast::kPlaceTop, {360, 1180}}, {0, {360, 640}}};
    for (const Case& c : cases) {
        Toast* toast = Toast::makeToast("Saved", 2.0f, c.place);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->getPosition(), c.centre) << c.place;
        EXPECT_EQ(toast->getLocalZOrder(), Toast::kToastZOrder);
        EXPECT_EQ(toastOnStage(), toast);
    }
}

TEST_F(ToastTest, APanelAroundTheTextFadesInStaysAndLeaves) {
    Toast* toast = Toast::makeToast("Level 3", 2.0f, Toast::kPlaceBottom);
    ASSERT_NE(toast, nullptr);
    // The toast removes itself from the scene at the end; this reference keeps it readable for the
    // last check.
    stage::RefPtr<Toast> keep(toast);
    ASSERT_EQ(toast->getChildrenCount(), 2u);
    auto* panel = dynamic_cast<stage::Scale9Sprite*>(toast->getChildren()[0]);
    auto* label = dynamic_cast<stage::Label*>(toast->getChildren()[1]);
    ASSERT_TRUE(panel && label);
    EXPECT_EQ(label->getString(), "Level 3");
    EXPECT_EQ(label->getFontSize(), 24.0f);
    EXPECT_EQ(label->getColor(), stage::Color3B(246, 246, 246));
    // With both centred on the same point, the extra 20 is a margin of 10 on each side of the
    // text.
    EXPECT_EQ(panel->getContentSize().width, label->getContentSize().width + 20);
    EXPECT_EQ(panel->getContentSize().height, label->getContentSize().height + 20);
    EXPECT_EQ(panel->getOpacity(), 200);
    // Centred on the toast's position.
    EXPECT_EQ(panel->getPosition(), label->getPosition());
    EXPECT_EQ(toast->convertToWorldSpace(panel->getPosition()), stage::Vec2(360, 100));
    // The first frame only starts the fade, with no time elapsed, so the opacity is still 0. Times
    // below count from this frame.
    backend->stepFrames(1);
    EXPECT_EQ(toast->getOpacity(), 0);
    runFor(0.3f);
    EXPECT_EQ(toast->getOpacity(), 255);
    // The panel's own 200 is scaled by the toast's opacity: 200 x 255 / 255 = 200 once the toast
    // is fully in.
    EXPECT_EQ(panel->getDisplayedOpacity(), 200) << "the panel fades with the toast";
    // 0.3 + 2 + 0.3 s on stage, then gone.
    runFor(2.2f);
    // 18 + 132 = 150 frames after the first, or 2.5 s of the 2.6 s, so the toast is in its last
    // fade. The 9 frames that follow reach 2.65 s, past the end.
    EXPECT_EQ(toastOnStage(), toast);
    runFor(0.15f);
    EXPECT_EQ(toastOnStage(), nullptr);
    EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(ToastTest, ANewToastReplacesTheOneOnStage) {
    LogCapture log;
    // Held because the second call takes it off the scene, and its parent is read after that.
    stage::RefPtr<Toast> first(Toast::makeToast("first", 2.0f, 1));
    Toast* second = Toast::makeToast("second", 2.0f, 2);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(toastOnStage(), second);
    int toasts = 0;
    for (stage::Node* child : scene->getChildren()) toasts += child->getTag() == Toast::kToastTag;
    EXPECT_EQ(toasts, 1);
    // Counted before removeToast() below, so the totals cover just the two makeToast() calls.
    EXPECT_EQ(log.countContaining("_toast null"), 1);
    EXPECT_EQ(log.countContaining("remove toast"), 1);
    Toast::removeToast();
    EXPECT_EQ(toastOnStage(), nullptr);
}

TEST_F(ToastTest, NothingIsAddedWhenTheToastCannotBeMade) {
    // An install without its font.
    useInstallWithout("res/Font/Roboto-Regular.ttf");
    EXPECT_EQ(Toast::makeToast("unseen", 1.0f, 1), nullptr);
    EXPECT_EQ(toastOnStage(), nullptr);
    engine().endScene();
    backend->stepFrames(1);
    EXPECT_EQ(Toast::makeToast("unseen", 1.0f, 1), nullptr);
}

}  // namespace
