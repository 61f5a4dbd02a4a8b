/*
 * Builds one scene for trying the widgets together: a panel the size of the design holds the
 * labels, pictures, button, loading bar and text field as its children. After the scene is
 * returned, two callbacks carry the behaviour: a finished click rewrites one label and advances
 * the bar, and edited text rewrites another label. The callbacks capture plain pointers to sibling
 * widgets, which they don't keep alive, so those widgets must stay in the tree as long as the
 * button and the field can fire.
 */
#include "tests/Stage/ui/WidgetDemo.h"

#include <string>

#include "Stage/core/Engine.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/Label.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Panel.h"
#include "Stage/ui/Scale9Sprite.h"
#include "Stage/ui/TextField.h"

namespace vantor {
namespace {

using namespace stage;

const char* const kFont = "res/Font/Roboto-Regular.ttf";

// Returns null and leaves the parent untouched when the label can't be created, so callers that
// keep the pointer must check it. The 640 point width leaves 80 of the 720 point design free.
Label* addLabel(Node* parent, const std::string& name, const std::string& text, float size, float y) {
    Label* label = Label::createWithTTF(text, kFont, size, Size(640, 0), TextHAlignment::Center);
    if (!label) return nullptr;
    label->setName(name);
    label->setPosition(360, y);
    parent->addChild(label);
    return label;
}

}  // namespace

Scene* buildWidgetDemoScene() {
    Scene* scene = Scene::create();
    Panel* root = Panel::create();
    root->setContentSize(Size(720, 1280));
    root->setBackgroundColor(Color4B(24, 28, 44, 255));
    scene->addChild(root);

    addLabel(root, "txtTitle", "Widgets of the Stage engine layer", 36, 1160);
    Label* clicks = addLabel(root, "txtClicks", "Not clicked yet. Chưa bấm lần nào.", 28, 1040);

    ImageView* hold = ImageView::create("res/Room/hold.png");
    hold->setName("imgHold");
    hold->setPosition(360, 930);
    root->addChild(hold);

    Button* button = Button::create("res/Default/Button_Green.png", "res/Default/Button_Green_Press.png",
                                    "res/Default/Button_Disable.png");
    // Created before the button because the click listener captures this pointer; it joins the
    // tree further down, after its track.
    LoadingBar* bar = LoadingBar::create("res/Loading/v_0001_Rectangle-1.png");
    if (button) {
        button->setName("btnTap");
        button->setTag(1);
        button->setPosition(WidgetDemoLayout::kButtonX, WidgetDemoLayout::kButtonY);
        button->setPressZoomEnabled(true);
        button->setTitleFontName(kFont);
        button->setTitleFontSize(32);
        button->enableTitleOutline(Color4B(55, 94, 3, 255), 2);
        button->setTitleText("Tap me");
        // The count lives inside the listener, hence `mutable`, and starts at 0 for each scene
        // built. From an empty bar, two clicks give "Clicked 2 times" and 20 percent.
        button->addTouchEventListener([clicks, bar, count = 0](Ref*, TouchEventType type) mutable {
            if (type != TouchEventType::Ended) return;
            ++count;
            if (clicks)
                clicks->setString("Clicked " + std::to_string(count) + (count == 1 ? " time" : " times") +
                                  ". Đã bấm " + std::to_string(count) + " lần.");
            bar->setPercent(bar->getPercent() + 10);
        });
        root->addChild(button);
    }

    // Shares the bar's position and is added first, so the bar comes later among the siblings and
    // is drawn over it.
    ImageView* track = ImageView::create("res/Loading/v_0000_Rectangle-1.png");
    track->setPosition(360, 640);
    root->addChild(track);
    bar->setName("loadingClicks");
    bar->setPosition(360, 640);
    root->addChild(bar);

    Scale9Sprite* panel = Scale9Sprite::create("res/Common/9patch.png");
    Label* hello = addLabel(root, "txtHello", "Type your name below.", 26, 420);
    if (panel) {
        panel->setContentSize(Size(480, 80));
        panel->setPosition(WidgetDemoLayout::kTextFieldX, WidgetDemoLayout::kTextFieldY);
        root->addChild(panel);
    }
    TextField* field = TextField::create("Tap here and type", kFont, 30);
    field->setName("tfName");
    field->setKeepLayoutSize(true);
    field->setContentSize(Size(440, 60));
    field->setMaxLength(20);
    field->setTextColor(Color4B(240, 240, 240, 255));
    field->setPlaceholderColor(Color4B(150, 160, 190, 255));
    field->setPosition(WidgetDemoLayout::kTextFieldX, WidgetDemoLayout::kTextFieldY);
    field->addEventListener([hello](Ref* sender, TextFieldEventType type) {
        // Other field events leave the greeting alone. Inserting "Lan" gives "Hello, Lan!", and
        // deleting back to nothing restores the prompt.
        if (!hello || (type != TextFieldEventType::InsertText && type != TextFieldEventType::DeleteBackward))
            return;
        const std::string& name = static_cast<TextField*>(sender)->getString();
        hello->setString(name.empty() ? "Type your name below." : "Hello, " + name + "!");
    });
    root->addChild(field);
    return scene;
}

}  // namespace vantor
