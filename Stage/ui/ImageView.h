#pragma once

#include <string>

#include "Stage/ui/SlicedPicture.h"
#include "Stage/ui/Widget.h"

namespace stage {

/// A picture widget. Its content size is its picture's until a size is set; a set size stretches
/// the picture, in nine slices when slicing is on.
class ImageView : public Widget {
public:
    /// An image without a picture yet.
    static ImageView* create() { return createObject<ImageView>(); }
    /// An image of `file` (found through the search paths); a missing file leaves it empty.
    static ImageView* create(const std::string& file);

    using Widget::init;
    bool init(const std::string& file);

    /// Shows `file` instead; false (and an empty image) when the file is missing or broken.
    bool loadTexture(const std::string& file);
    /// The file last loaded, even when it failed.
    const std::string& getPictureFile() const { return _file; }
    Texture2D* getTexture() const { return _picture.texture(); }
    /// Shows no picture from now on (the children still draw); the size stays.
    void clearPicture() { _picture.clear(); }

    void setScale9Enabled(bool enabled) { _picture.setSliced(enabled); }
    bool isScale9Enabled() const { return _picture.isSliced(); }
    void setCapInsets(const CapInsets& insets) { _picture.setCapInsets(insets); }
    const CapInsets& getCapInsets() const { return _picture.capInsets(); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    std::string _file;
    SlicedPicture _picture;
};

}  // namespace stage
