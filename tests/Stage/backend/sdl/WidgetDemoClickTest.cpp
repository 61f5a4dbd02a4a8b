/*
 * Drives the widget demo through real X11 input and checks the labels and the text field it
 * changes. The xdotool process sends the input to the window, and the test then runs frames until
 * the engine has taken it in. Input arrives some time after the tool has returned, so results are
 * awaited with runUntil and not read at once.
 */
#include <string>

#include "Stage/scene/Scene.h"
#include "Stage/ui/Label.h"
#include "Stage/ui/TextField.h"
#include "Stage/ui/TextInput.h"
#include "tests/Stage/ui/WidgetDemo.h"
#include "tests/Stage/backend/sdl/DesktopAppFixture.h"
#include "tests/Stage/backend/sdl/ExternalTool.h"

namespace stage {
namespace {

/// The widget demo in a real window, driven from outside by xdotool as a user's mouse and keyboard
/// would drive it, and read back through the engine.
class WidgetDemoClickTest : public DesktopAppFixture {
protected:
    void SetUp() override {
        DesktopAppFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked before the window is used.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasTool("xdotool")) GTEST_SKIP() << "xdotool is not installed (see scripts/debian-packages.txt)";
        ASSERT_NE(app_->window().nativeHandle(), 0u) << "xdotool needs the window's X11 id";
        scene_ = vantor::buildWidgetDemoScene();
        ASSERT_NE(scene_, nullptr);
        engine().runWithScene(scene_);
        ASSERT_TRUE(runFrames(5));
    }

    template <typename T>
    T* find(const std::string& name) {
        // Searches the direct children of the scene's first child. The result is null when the
        // name is missing or the node has another type, so callers check it first.
        return dynamic_cast<T*>(scene_->getChildren().front()->getChildByName(name));
    }

    /// A real left click at a design point, at the window position the letterbox puts it.
    void click(const Vec2& designPoint) {
        const Vec2 at = app_->letterbox().toWindow(designPoint);
        // The position is cut to whole window points, as xdotool takes integers. A failed
        // assertion leaves only this helper; the test itself goes on.
        ASSERT_EQ(
            runTool({"xdotool", "mousemove", "--sync", "--window",
                     std::to_string(app_->window().nativeHandle()), std::to_string(static_cast<int>(at.x)),
                     std::to_string(static_cast<int>(at.y)), "click", "1"}),
            0);
    }

    Scene* scene_ = nullptr;
};

TEST_F(WidgetDemoClickTest, AClickOnTheButtonChangesTheLabel) {
    Label* clicks = find<Label>("txtClicks");
    ASSERT_NE(clicks, nullptr);
    const std::string before = clicks->getString();

    click(Vec2(vantor::WidgetDemoLayout::kButtonX, vantor::WidgetDemoLayout::kButtonY));
    EXPECT_TRUE(runUntil([&] { return clicks->getString() != before; })) << "the click never arrived";
    EXPECT_EQ(clicks->getString(), "Clicked 1 time. Đã bấm 1 lần.");

    // Beside the button, in the same row: no click.
    click(Vec2(vantor::WidgetDemoLayout::kButtonX + 250, vantor::WidgetDemoLayout::kButtonY));
    // A click that must do nothing offers no condition to wait for, so ten frames give it time to
    // arrive.
    ASSERT_TRUE(runFrames(10));
    EXPECT_EQ(clicks->getString(), "Clicked 1 time. Đã bấm 1 lần.");
}

TEST_F(WidgetDemoClickTest, TypingIntoTheTextFieldGreetsTheName) {
    TextField* field = find<TextField>("tfName");
    Label* hello = find<Label>("txtHello");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(hello, nullptr);

    click(Vec2(vantor::WidgetDemoLayout::kTextFieldX, vantor::WidgetDemoLayout::kTextFieldY));
    // Typing must wait for this: text that arrives before the field is attached is lost.
    ASSERT_TRUE(runUntil([&] { return field->isAttachedWithIME(); })) << "the tap never reached the field";
    EXPECT_TRUE(SDL_IsTextInputActive()) << "the field asked SDL for the keyboard";

    ASSERT_EQ(runTool({"xdotool", "type", "--delay", "30", "Lan"}), 0);
    EXPECT_TRUE(runUntil([&] { return hello->getString() == "Hello, Lan!"; })) << hello->getString();

    ASSERT_EQ(runTool({"xdotool", "key", "Return"}), 0);
    EXPECT_TRUE(runUntil([&] { return !field->isAttachedWithIME(); })) << "Return ends the editing";
    EXPECT_FALSE(SDL_IsTextInputActive()) << "and lets the keyboard go";
}

}  // namespace
}  // namespace stage
