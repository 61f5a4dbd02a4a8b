#pragma once

#include <string>

#include "Stage/ui/SlicedPicture.h"
#include "Stage/ui/Widget.h"

namespace stage {

/// A progress bar: its picture shown up to a percentage of its width, filling from the left or
/// from the right. Its content size is its picture's until a size is set.
class LoadingBar : public Widget {
public:
    enum class Direction {
        LeftToRight,  ///< fills from the left edge
        RightToLeft,  ///< fills from the right edge
    };

    static LoadingBar* create() { return createObject<LoadingBar>(); }
    /// A bar of `file` (found through the search paths) at `percent`.
    static LoadingBar* create(const std::string& file, float percent = 0.0f);

    using Widget::init;
    bool init(const std::string& file, float percent);

    /// False (and an empty bar) when the file is missing or broken.
    bool loadTexture(const std::string& file);
    Texture2D* getTexture() const { return _picture.texture(); }

    /// 0 (empty) to 100 (full); values outside are clamped, and a value that is not a number is 0.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    /// A sliced bar keeps its caps and shrinks its middle instead of being cut.
    void setScale9Enabled(bool enabled) { _picture.setSliced(enabled); }
    bool isScale9Enabled() const { return _picture.isSliced(); }
    void setCapInsets(const CapInsets& insets) { _picture.setCapInsets(insets); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    SlicedPicture _picture;
    float _percent = 0.0f;
    Direction _direction = Direction::LeftToRight;
};

}  // namespace stage
