/*
 * Draws a bar, a progress picture cut at the percentage and a ball centred on it, and lets touches
 * set the percentage. Both touch handlers run the base class's handling first and then convert the
 * touch's horizontal position into a whole percentage. The listener is called only when that
 * number differs from the stored one, so small moves within one percent stay silent.
 */
#include "Stage/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "Stage/ui/QuadDrawing.h"

namespace stage {

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Slider::loadBarTexture(const std::string& file) {
    const bool loaded = _bar.load(file);
    // Only the bar's picture sets the natural size; the progress picture is stretched over the
    // same box.
    setNaturalSize(_bar.naturalSize());
    return loaded;
}

bool Slider::loadProgressBarTexture(const std::string& file) {
    return _progress.load(file);
}

void Slider::loadBallTextures(const std::string& normal, const std::string& pressed,
                              const std::string& disabled) {
    const auto load = [](SlicedPicture& picture, const std::string& file) {
        if (file.empty()) {
            // An empty name clears the picture, so a ball loaded earlier does not survive a new
            // set.
            picture.clear();
        } else {
            picture.load(file);
        }
    };
    load(_ballNormal, normal);
    load(_ballPressed, pressed);
    load(_ballDisabled, disabled);
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, 100);
}

void Slider::followTouch(const Touch& touch) {
    const float width = getContentSize().width;
    // Without a width there is no position to measure, and the division below would have no
    // meaning.
    if (width <= 0) return;
    const Vec2 local = convertToNodeSpace(touch.getLocation());
    // On a bar 200 wide, x = 50 gives 25. A finger dragged past an end, such as x = -10 or x =
    // 260, gives 0 or 100.
    const int percent = std::clamp(static_cast<int>(std::lround(local.x / width * 100.0f)), 0, 100);
    if (percent == _percent) return;
    // Stored before the call, so a listener that asks for the percentage gets the new one.
    _percent = percent;
    _eventCallback.call(this, SliderEventType::PercentChanged);
}

void Slider::onTouchBegan(const Touch& touch) {
    Widget::onTouchBegan(touch);
    followTouch(touch);
}

void Slider::onTouchMoved(const Touch& touch) {
    Widget::onTouchMoved(touch);
    followTouch(touch);
}

const SlicedPicture& Slider::shownBall() const {
    // Disabled is tested before highlighted, so it wins when both hold; a missing picture falls
    // through to the next choice.
    if (!isEnabled() && !_ballDisabled.empty()) return _ballDisabled;
    if (isHighlighted() && !_ballPressed.empty()) return _ballPressed;
    return _ballNormal;
}

void Slider::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Color4B tint = QuadDrawing::tintOf(*this);
    const Rect box = localBox();
    _bar.draw(list, getShaderProgram(), nodeToWorld, box, tint);
    _progress.drawPart(list, getShaderProgram(), nodeToWorld, box, _percent / 100.0f, false, tint);
    const SlicedPicture& ball = shownBall();
    const Size ballSize = ball.naturalSize();
    // The centre runs from one end of the bar to the other, so at 0 and 100 half of the ball
    // sticks out.
    const Vec2 centre(box.size.width * _percent / 100.0f, box.size.height * 0.5f);
    ball.draw(list, getShaderProgram(), nodeToWorld, Rect(centre - ballSize.toVec2() * 0.5f, ballSize), tint);
}

}  // namespace stage
