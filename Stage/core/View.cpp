/*
 * Relates window pixels to design points by a single scale, worked out again whenever the window
 * or the requested design changes. The requested size is kept apart from the adjusted one, so
 * repeated resizing starts from the request and does not drift.
 */
#include "Stage/core/View.h"

#include <cassert>

#include "Stage/base/Log.h"

namespace stage {

bool View::setFrameSize(const Size& pixels) {
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(pixels.width > 0.0f && pixels.height > 0.0f)) {
        STAGE_LOG(LogLevel::Warning, "View: ignoring a window size of %g x %g pixels", pixels.width,
                  pixels.height);
        return false;
    }
    _frameSize = pixels;
    applyPolicy();
    return true;
}

bool View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.0f && height > 0.0f)) {
        STAGE_LOG(LogLevel::Warning, "View: ignoring a design resolution of %g x %g points", width, height);
        return false;
    }
    _requestedDesignSize = Size(width, height);
    _policy = policy;
    applyPolicy();
    return true;
}

void View::applyPolicy() {
    if (_policy == ResolutionPolicy::FixedWidth) {
        // A 720 x 1280 request in a 1080 x 2400 window gives scale 1.5 and a design of 720 x 1600;
        // with the height fixed it would be 1.875 and 576 x 1280.
        _scale = _frameSize.width / _requestedDesignSize.width;
        _designSize = Size(_requestedDesignSize.width, _frameSize.height / _scale);
    } else {
        _scale = _frameSize.height / _requestedDesignSize.height;
        _designSize = Size(_frameSize.width / _scale, _requestedDesignSize.height);
    }
}

Vec2 View::convertToDesign(const Vec2& windowPixels) const {
    // Flips y before scaling: in a window 2400 pixels high at scale 1.5, pixel (540, 0) becomes
    // point (360, 1600).
    return Vec2(windowPixels.x / _scale, (_frameSize.height - windowPixels.y) / _scale) + getVisibleOrigin();
}

void View::setContentScaleFactor(float factor) {
    assert(factor > 0.0f && "the content scale factor must be positive");
    _contentScaleFactor = factor;
}

}  // namespace stage
