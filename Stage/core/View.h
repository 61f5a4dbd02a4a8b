#pragma once

#include "Stage/core/ContextAttributes.h"
#include "Stage/math/Rect.h"
#include "Stage/math/Size.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// How the design resolution meets a window of another shape. Both keep the whole window in use
/// and the picture undistorted: one design axis is kept and the other follows the window's shape.
enum class ResolutionPolicy {
    FixedWidth,   ///< the design width fills the window's width; the visible height follows
    FixedHeight,  ///< the design height fills the window's height; the visible width follows
};

/// The window (frame) in pixels and the design space the game lays itself out in, in points.
///
/// Design points have their origin at the bottom-left of the window and y upwards. After a policy
/// is applied, the design resolution is the requested one with the free axis adjusted to the
/// window's shape, and it is exactly what is visible: visible size = design resolution, visible
/// origin = (0, 0).
class View {
public:
    /// Window size in pixels; both sides must be positive (otherwise a log line and false).
    bool setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }

    /// The game's design resolution in points (720 x 1280 for this game) and its policy; both sides
    /// positive (otherwise a log line and false).
    bool setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design resolution after the policy: the requested one, its free axis adjusted.
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::zero(); }
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }

    /// Window pixels per design point, the same on both axes.
    float getScale() const { return _scale; }
    /// Converts a window position in pixels (origin top-left, y downwards, as windows report it) to
    /// design points (origin bottom-left, y upwards).
    Vec2 convertToDesign(const Vec2& windowPixels) const;

    /// The factor the game chooses between its pictures' pixels and design points; stored for
    /// the texture side, 1 by default. Must be positive.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return _contentScaleFactor; }

    /// The drawing surface the backend makes for the view. The application sets them before the
    /// view is created (`Application::onBeforeViewCreated`); later changes reach no surface.
    void setContextAttributes(const ContextAttributes& attributes) { _contextAttributes = attributes; }
    const ContextAttributes& getContextAttributes() const { return _contextAttributes; }

private:
    void applyPolicy();

    Size _frameSize{720.0f, 1280.0f};
    Size _requestedDesignSize{720.0f, 1280.0f};
    Size _designSize{720.0f, 1280.0f};
    ResolutionPolicy _policy = ResolutionPolicy::FixedWidth;
    float _scale = 1.0f;
    float _contentScaleFactor = 1.0f;
    ContextAttributes _contextAttributes;
};

}  // namespace stage
