/*
 * Loads a picture, sizes the widget after it and draws it tinted into the widget's local box.
 */
#include "Stage/ui/ImageView.h"

#include "Stage/ui/QuadDrawing.h"

namespace stage {

ImageView* ImageView::create(const std::string& file) {
    return createObject<ImageView>(file);
}

bool ImageView::init(const std::string& file) {
    if (!Widget::init()) return false;
    // The result is dropped on purpose of creation: a missing file still gives a usable, empty
    // widget.
    loadTexture(file);
    return true;
}

bool ImageView::loadTexture(const std::string& file) {
    _file = file;
    const bool loaded = _picture.load(file);
    setNaturalSize(_picture.naturalSize());
    return loaded;
}

void ImageView::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    _picture.draw(list, getShaderProgram(), nodeToWorld, localBox(), QuadDrawing::tintOf(*this));
}

}  // namespace stage
