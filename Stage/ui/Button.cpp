/*
 * Draws a push button from up to three pictures and a title, and animates a zoom when its press
 * state changes. Set-up loads the pictures, and the normal one supplies the natural size. A press
 * change starts a tagged action that writes `_zoom` over time; `draw` reads that value, picks the
 * picture for the current state and lays the title over it under the same transform and tint.
 */
#include "Stage/ui/Button.h"

#include "Stage/actions/ActionInterval.h"
#include "Stage/ui/QuadDrawing.h"

namespace stage {

/// Moves a button's press zoom to a value over a time.
class Button::ZoomTo : public ActionInterval {
public:
    static ZoomTo* create(float seconds, float zoom) { return createObject<ZoomTo>(seconds, zoom); }
    bool init(float seconds, float zoom) {
        _end = zoom;
        return ActionInterval::init(seconds);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Read when the action starts, so a release at zoom 1.04 shrinks from 1.04 without a jump.
        _start = static_cast<Button*>(target)->_zoom;
    }
    // Linear: from 1 to 1.1, t = 0.5 gives 1.05. The cast needs a Button as target.
    void update(float t) override { static_cast<Button*>(getTarget())->_zoom = _start + (_end - _start) * t; }

private:
    float _start = 1.0f;
    float _end = 1.0f;
};

namespace {

// Tells the running zoom apart from actions the game runs on the button.
constexpr int kZoomActionTag = 0x7A00;

}  // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createObject<Button>(normal, pressed, disabled);
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    changeTitle([](TextStyle& s) {
        s.hAlignment = TextHAlignment::Center;
        s.vAlignment = TextVAlignment::Center;
    });
    return true;
}

// An empty normal name counts as loaded. Failures of the other two are ignored, since
// `shownPicture` can do without them.
bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init() || !loadTextureNormal(normal)) return false;
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
    return true;
}

bool Button::loadPicture(SlicedPicture& picture, const std::string& file) {
    if (file.empty()) {
        picture.clear();
        return true;
    }
    return picture.load(file);
}

bool Button::loadTextureNormal(const std::string& file) {
    const bool loaded = loadPicture(_normal, file);
    // Runs after a failed load too, so the natural size follows what `_normal` now holds.
    setNaturalSize(_normal.naturalSize());
    return loaded;
}

bool Button::loadTexturePressed(const std::string& file) {
    return loadPicture(_pressed, file);
}

bool Button::loadTextureDisabled(const std::string& file) {
    return loadPicture(_disabled, file);
}

void Button::setScale9Enabled(bool enabled) {
    // All three change together, which lets `isScale9Enabled` ask `_normal` alone.
    for (SlicedPicture* picture : {&_normal, &_pressed, &_disabled}) picture->setSliced(enabled);
}

void Button::setCapInsets(const CapInsets& insets) {
    for (SlicedPicture* picture : {&_normal, &_pressed, &_disabled}) picture->setCapInsets(insets);
}

void Button::enableTitleOutline(const Color4B& color, float size) {
    changeTitle([&](TextStyle& s) {
        s.outlineColor = color;
        s.outlineSize = size;
    });
}

const SlicedPicture& Button::shownPicture() const {
    // Tested first, so the disabled picture wins over the pressed one.
    if ((!isEnabled() || !isBright()) && !_disabled.empty()) return _disabled;
    if (isHighlighted() && !_pressed.empty()) return _pressed;
    return _normal;
}

void Button::onPressStateChanged() {
    if (!_pressZoomEnabled) return;
    // Two zooms running at once would both write `_zoom`.
    stopActionByTag(kZoomActionTag);
    Action* zoom = ZoomTo::create(kZoomSeconds, isHighlighted() ? 1.0f + _zoomScale : 1.0f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void Button::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Rect box = localBox();
    const Vec2 centre(box.getMidX(), box.getMidY());
    // The zoom grows the drawing about the centre; the node's own transform stays for touches.
    const AffineTransform zoomed = nodeToWorld * AffineTransform::translation(centre.x, centre.y) *
                                   AffineTransform::scaling(_zoom, _zoom) *
                                   AffineTransform::translation(-centre.x, -centre.y);
    const Color4B tint = QuadDrawing::tintOf(*this);
    shownPicture().draw(list, getShaderProgram(), zoomed, box, tint);
    const Size titleSize = _title.size();
    // With the centre at (50, 20) and a 40 by 10 title, the origin is (30, 15) before the offset.
    const Vec2 titleOrigin = centre - Vec2(titleSize.width, titleSize.height) * 0.5f + _titleOffset;
    _title.draw(list, getShaderProgram(), zoomed, titleOrigin, tint);
}

}  // namespace stage
