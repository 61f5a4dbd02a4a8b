#pragma once

#include <functional>
#include <string>

#include "Stage/ui/SlicedPicture.h"
#include "Stage/ui/Widget.h"

namespace stage {

enum class SliderEventType { PercentChanged };

/// A horizontal slider: a bar, the part of it up to the percentage drawn in the progress
/// picture, and a ball at the percentage. A touch on the bar moves the ball there and drags it
/// along. Touch is on from the start; the content size is the bar's until a size is set.
class Slider : public Widget {
public:
    using EventCallback = WidgetCallback<SliderEventType>::Function;

    static Slider* create() { return createObject<Slider>(); }
    bool init() override;

    /// Each false (and that picture empty) when its file is missing or broken.
    bool loadBarTexture(const std::string& file);
    bool loadProgressBarTexture(const std::string& file);
    /// Empty names leave a ball picture out; the normal one stands in for it.
    void loadBallTextures(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");

    /// 0 to 100; values outside are clamped.
    void setPercent(int percent);
    int getPercent() const { return _percent; }

    /// Called when a touch changes the percentage (not when code sets it), replacing any earlier one.
    void addEventListener(EventCallback callback) { _eventCallback.set(std::move(callback)); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    void onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;

private:
    void followTouch(const Touch& touch);
    const SlicedPicture& shownBall() const;

    SlicedPicture _bar, _progress, _ballNormal, _ballPressed, _ballDisabled;
    int _percent = 0;
    WidgetCallback<SliderEventType> _eventCallback;
};

}  // namespace stage
