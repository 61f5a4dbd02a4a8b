#include <gtest/gtest.h>

#include <cstdlib>

#include "Stage/ui/Button.h"
#include "Stage/ui/Label.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/TextField.h"
#include "Stage/ui/TextInput.h"
#include "tests/Stage/ui/WidgetDemo.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace vantor {
namespace {

using namespace stage;

/// The demo scene on the headless backend, clicked through the backend's input queue. Set
/// VANTOR_DEMO_SCREENSHOT to a PNG path to keep a picture of it after the clicks.
class WidgetDemoTest : public testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<HeadlessBackend>(Size(720, 1280));
        Engine::instance().view().setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
        scene = buildWidgetDemoScene();
        Engine::instance().runWithScene(scene);
        backend->stepFrames(1);
    }
    void TearDown() override { backend.reset(); }

    template <typename T>
    T* find(const std::string& name) {
        auto* found = dynamic_cast<T*>(scene->getChildren().front()->getChildByName(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<HeadlessBackend> backend;
    Scene* scene = nullptr;
};

TEST_F(WidgetDemoTest, ClicksChangeTheLabelAndFillTheBar) {
    const Vec2 button(WidgetDemoLayout::kButtonX, WidgetDemoLayout::kButtonY);
    Label* clicks = find<Label>("txtClicks");
    LoadingBar* bar = find<LoadingBar>("loadingClicks");
    ASSERT_NE(find<Button>("btnTap"), nullptr);

    backend->input().tap(0, button);
    backend->input().tap(0, button, 5);
    backend->stepFrames(10);
    EXPECT_EQ(clicks->getString(), "Clicked 2 times. Đã bấm 2 lần.");
    EXPECT_FLOAT_EQ(bar->getPercent(), 20);

    // A press that slides off the button before it lifts is no click.
    backend->input().swipe(0, button, button + Vec2(300, 0), 0, 4);
    backend->stepFrames(8);
    EXPECT_EQ(clicks->getString(), "Clicked 2 times. Đã bấm 2 lần.");

    backend->input().tap(0, Vec2(WidgetDemoLayout::kTextFieldX, WidgetDemoLayout::kTextFieldY));
    backend->stepFrames(3);
    ASSERT_TRUE(find<TextField>("tfName")->isAttachedWithIME());
    TextInput::instance().insertText("Lan");
    EXPECT_EQ(find<Label>("txtHello")->getString(), "Hello, Lan!");

    const Image picture = backend->renderFrame();
    ASSERT_FALSE(picture.empty());
    // The button's green at its centre (picture rows from the top).
    const Color4B atButton = picture.pixelAt(360 - 100, 1280 - 760);
    EXPECT_GT(atButton.g, atButton.r) << describe(atButton);
    if (const char* path = std::getenv("VANTOR_DEMO_SCREENSHOT")) {
        EXPECT_TRUE(backend->saveScreenshot(path));
    }
}

}  // namespace
}  // namespace vantor
