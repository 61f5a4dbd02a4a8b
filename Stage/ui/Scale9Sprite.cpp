/*
 * Draws a picture in nine slices over the node's content box, by way of a SlicedPicture that is
 * switched to slicing at creation. The picture has to load first, because the default caps and the
 * starting content size both come from its natural size.
 */
#include "Stage/ui/Scale9Sprite.h"

#include "Stage/ui/QuadDrawing.h"

namespace stage {

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return createObject<Scale9Sprite>(file, nullptr);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const CapInsets& insets) {
    return createObject<Scale9Sprite>(file, &insets);
}

bool Scale9Sprite::init(const std::string& file, const CapInsets* insets) {
    if (!Node::init() || !_picture.load(file)) return false;
    const Size size = _picture.naturalSize();
    _picture.setSliced(true);
    // With no insets given, a 90 x 60 picture gets caps of 30 left and right and 20 top and
    // bottom.
    _picture.setCapInsets(
        insets ? *insets : CapInsets{size.width / 3, size.width / 3, size.height / 3, size.height / 3});
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void Scale9Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    _picture.draw(list, getShaderProgram(), nodeToWorld, Rect(Vec2::zero(), getContentSize()),
                  QuadDrawing::tintOf(*this));
}

}  // namespace stage
