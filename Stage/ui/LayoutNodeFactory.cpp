/*
 * Picks a maker by the object's "type" and lets it read that type's keys into a newly created
 * node. Each maker gets a Reading, which pairs the fields with the layout's file name and turns a
 * picture that does not load into a warning, so the node is still returned. Keys that no maker
 * asks for are left for the caller to report. Nested objects such as "nineSlice", "outline" and
 * "title" have short-lived readers of their own, so their unknown keys are reported here.
 */
#include "Stage/ui/LayoutNodeFactory.h"

#include <functional>
#include <unordered_map>

#include "Stage/base/Log.h"
#include "Stage/io/JsonFields.h"
#include "Stage/scene/Layer.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Panel.h"
#include "Stage/ui/Slider.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/TextField.h"

namespace stage {
namespace {

/// What the readers of one node share: its fields and where to report.
struct Reading {
    // Both members refer to the caller's objects, so a Reading must not be kept past the make
    // call. The methods can be const and still read fields, as constness does not reach through a
    // reference.
    JsonFields& fields;
    const std::string& fileName;

    void warn(const std::string& message) const { warnAt(fields.path(), message); }
    // Takes the path separately because a nested reader's keys lie deeper than the node's own
    // path.
    void warnAt(const std::string& path, const std::string& message) const {
        STAGE_LOG(LogLevel::Warning, "Layout '%s': %s: %s", fileName.c_str(), path.c_str(), message.c_str());
    }
    /// Loads a picture with `load` when the key is given, warning when it does not load.
    template <typename Load>
    void picture(const char* key, const Load& load) const {
        // An absent key asks for no picture and gives no warning; a key that is present goes to
        // load whatever name it holds.
        if (!fields.has(key)) return;
        const std::string file = fields.string(key, "");
        if (!load(file)) warn(std::string("picture '") + file + "' (" + key + ") does not load");
    }
    // Call it after the last read from nested and before that reader goes out of scope, since the
    // record of its reads goes with it.
    void warnUnread(JsonFields& nested) const {
        for (const std::string& key : nested.unreadKeys())
            warnAt(nested.path(), "unknown key '" + key + "' ignored");
    }
    /// {"left", "right", "top", "bottom"} in picture points, or nothing.
    bool capInsets(CapInsets& insets) const {
        // On false, insets is left untouched; callers use the result to decide whether to switch
        // slicing on.
        if (!fields.has("nineSlice")) return false;
        JsonFields slice = fields.object("nineSlice");
        // A side that is left out counts as 0, so a file need only name the sides that have a
        // border.
        insets = {slice.number("left", 0), slice.number("right", 0), slice.number("top", 0),
                  slice.number("bottom", 0)};
        warnUnread(slice);
        return true;
    }
    /// {"color": [r, g, b, a], "size": points}.
    bool outline(JsonFields& owner, Color4B& color, float& size) const {
        // The owner is a parameter because a text has its outline among its own keys, while a
        // button has it inside "title". On false, color and size keep the caller's values.
        if (!owner.has("outline")) return false;
        JsonFields line = owner.object("outline");
        color = line.color4("color", Color4B::black());
        size = line.number("size", 1);
        warnUnread(line);
        return true;
    }
};

TextHAlignment hAlignment(JsonFields& fields, TextHAlignment fallback) {
    return fields.choice("hAlign",
                         {{"left", TextHAlignment::Left},
                          {"center", TextHAlignment::Center},
                          {"right", TextHAlignment::Right}},
                         fallback);
}

TextVAlignment vAlignment(JsonFields& fields, TextVAlignment fallback) {
    return fields.choice("vAlign",
                         {{"top", TextVAlignment::Top},
                          {"center", TextVAlignment::Center},
                          {"bottom", TextVAlignment::Bottom}},
                         fallback);
}

// The font name is read again just for the message, from the node's own "font" key; a button's
// title font lies one level deeper and is reported separately.
void warnUnusableFont(const Reading& r, bool usable) {
    if (!usable) r.warn("font '" + r.fields.string("font", "") + "' does not open; the text shows nothing");
}

Node* makePanel(const Reading& r) {
    Panel* panel = Panel::create();
    // Testing first leaves a new panel's background as it was created when the key is absent, so
    // the Color4B() fallback is never what gets set.
    if (r.fields.has("backgroundColor"))
        panel->setBackgroundColor(r.fields.color4("backgroundColor", Color4B()));
    return panel;
}

Node* makeSprite(const Reading& r) {
    Sprite* sprite = Sprite::create();
    // The lambda passes on setTexture's result, which is what picture uses to decide on the
    // warning.
    r.picture("image", [&](const std::string& file) { return sprite->setTexture(file); });
    sprite->setFlippedX(r.fields.boolean("flipX", false));
    sprite->setFlippedY(r.fields.boolean("flipY", false));
    return sprite;
}

Node* makeImageView(const Reading& r) {
    ImageView* image = ImageView::create();
    CapInsets insets;
    // The presence of "nineSlice" is itself the switch for slicing; there is no separate on/off
    // key.
    if (r.capInsets(insets)) {
        image->setScale9Enabled(true);
        image->setCapInsets(insets);
    }
    r.picture("image", [&](const std::string& file) { return image->loadTexture(file); });
    return image;
}

Node* makeButton(const Reading& r) {
    Button* button = Button::create();
    CapInsets insets;
    if (r.capInsets(insets)) {
        button->setScale9Enabled(true);
        button->setCapInsets(insets);
    }
    // The three states are independent: one that is missing or does not load leaves the others to
    // be read as usual.
    r.picture("normal", [&](const std::string& file) { return button->loadTextureNormal(file); });
    r.picture("pressed", [&](const std::string& file) { return button->loadTexturePressed(file); });
    r.picture("disabled", [&](const std::string& file) { return button->loadTextureDisabled(file); });
    button->setEnabled(r.fields.boolean("enabled", true));
    button->setBright(r.fields.boolean("bright", true));
    button->setPressZoomEnabled(r.fields.boolean("pressZoom", false));
    // The button's current value serves as the fallback, so an absent key writes back the default
    // it was created with. The title's size and colour below work the same way.
    button->setZoomScale(r.fields.number("zoomScale", button->getZoomScale()));
    if (r.fields.has("title")) {
        JsonFields title = r.fields.object("title");
        button->setTitleFontSize(title.number("fontSize", button->getTitleFontSize()));
        button->setTitleColor(title.color3("color", button->getTitleColor()));
        button->setTitleOffset(title.vec2("offset", Vec2::zero()));
        Color4B outlineColor;
        float outlineSize = 0;
        if (r.outline(title, outlineColor, outlineSize))
            button->enableTitleOutline(outlineColor, outlineSize);
        if (title.has("font")) {
            button->setTitleFontName(title.string("font", ""));
            // warnUnusableFont would look up "font" on the button itself, so the message is made
            // here from the title's reader.
            if (!button->getTitle().hasUsableFont())
                r.warn("title font '" + title.string("font", "") + "' does not open");
        }
        button->setTitleText(title.string("text", ""));
        // The title reader ends with this block, so this is the last place where its unknown keys
        // can be reported.
        r.warnUnread(title);
    }
    return button;
}

Node* makeText(const Reading& r) {
    Text* text = Text::create();
    text->setFontSize(r.fields.number("fontSize", text->getFontSize()));
    text->setTextColor(r.fields.color4("textColor", text->getTextColor()));
    text->setHorizontalAlignment(hAlignment(r.fields, TextHAlignment::Left));
    text->setVerticalAlignment(vAlignment(r.fields, TextVAlignment::Top));
    Color4B outlineColor;
    float outlineSize = 0;
    // The outline sits beside the text's other keys, so the node's own fields are passed as the
    // owner.
    if (r.outline(r.fields, outlineColor, outlineSize)) text->enableOutline(outlineColor, outlineSize);
    // Without the key no font is set and nothing is warned about; the check is for a font that was
    // named and does not open.
    if (r.fields.has("font")) {
        text->setFontFile(r.fields.string("font", ""));
        warnUnusableFont(r, text->hasUsableFont());
    }
    text->setString(r.fields.string("text", ""));
    return text;
}

Node* makeTextField(const Reading& r) {
    TextField* field = TextField::create();
    field->setFontSize(r.fields.number("fontSize", field->getFontSize()));
    field->setTextColor(r.fields.color4("textColor", field->getTextColor()));
    field->setPlaceholderColor(r.fields.color4("placeholderColor", field->getPlaceholderColor()));
    field->setPlaceholder(r.fields.string("placeholder", ""));
    field->setMaxLength(r.fields.integer("maxLength", 0));
    field->setKeepLayoutSize(r.fields.boolean("keepLayoutSize", false));
    if (r.fields.has("font")) {
        field->setFontName(r.fields.string("font", ""));
        // The field shows its text through a text block, and that block is what knows whether the
        // font opened.
        warnUnusableFont(r, field->getTextBlock().hasUsableFont());
    }
    // The string is set last, when the size, length limit and font are already in place.
    field->setString(r.fields.string("text", ""));
    return field;
}

Node* makeLoadingBar(const Reading& r) {
    LoadingBar* bar = LoadingBar::create();
    CapInsets insets;
    if (r.capInsets(insets)) {
        bar->setScale9Enabled(true);
        bar->setCapInsets(insets);
    }
    r.picture("image", [&](const std::string& file) { return bar->loadTexture(file); });
    bar->setPercent(r.fields.number("percent", 0));
    // The fallback makes a bar without "direction" fill from left to right.
    bar->setDirection(r.fields.choice("direction",
                                      {{"leftToRight", LoadingBar::Direction::LeftToRight},
                                       {"rightToLeft", LoadingBar::Direction::RightToLeft}},
                                      LoadingBar::Direction::LeftToRight));
    return bar;
}

Node* makeSlider(const Reading& r) {
    Slider* slider = Slider::create();
    r.picture("bar", [&](const std::string& file) { return slider->loadBarTexture(file); });
    r.picture("progress", [&](const std::string& file) { return slider->loadProgressBarTexture(file); });
    // All three go in with one call, so a state the file leaves out is passed as an empty name
    // rather than skipped.
    slider->loadBallTextures(r.fields.string("ballNormal", ""), r.fields.string("ballPressed", ""),
                             r.fields.string("ballDisabled", ""));
    // Read as an integer, whereas a loading bar's "percent" may have a fraction.
    slider->setPercent(r.fields.integer("percent", 0));
    return slider;
}

}  // namespace

Node* LayoutNodeFactory::make(JsonFields& fields, const std::string& fileName) {
    using Maker = std::function<Node*(const Reading&)>;
    // Built once, on the first call, and shared afterwards; the entries keep no state, as
    // everything about a node arrives in the Reading. A new type needs a maker and a line here.
    static const std::unordered_map<std::string, Maker> makers = {
        {"Node", [](const Reading&) -> Node* { return Node::create(); }},
        {"Layer", [](const Reading&) -> Node* { return Layer::create(); }},
        {"Panel", makePanel},
        {"Sprite", makeSprite},
        {"ImageView", makeImageView},
        {"Button", makeButton},
        {"Text", makeText},
        {"TextField", makeTextField},
        {"LoadingBar", makeLoadingBar},
        {"Slider", makeSlider},
    };
    const Reading reading{fields, fileName};
    // A missing "type" quietly means a plain node; only a name that is not in the table gives a
    // warning.
    const std::string type = fields.string("type", "Node");
    const auto maker = makers.find(type);
    if (maker != makers.end()) return maker->second(reading);
    // The object's type-specific keys stay unread on this path, so the caller can report them as
    // unknown as well.
    reading.warn("unknown type '" + type + "', made a plain node");
    return Node::create();
}

}  // namespace stage
