#include "Game/View/ImageBorder.h"

#include <array>

namespace {

struct SidePlacement {
    // Position = (x + xPerWidth * W, y + yPerWidth * W), W the decoration's own width.
    double x, xPerWidth, y, yPerWidth;
    float rotation;
};

// The offsets 21 and 42 put a decoration at the middle of a side of a 42 x 42 cell picture; the
// picture is drawn for the right side and turned for the others.
constexpr std::array<SidePlacement, 4> kSides = {{
    {21, 0, 42, 0.34, -90},
    {0, -0.35, 21, 0, 180},
    {42, 0.33, 21, 0, 0},
    {21, 0, 0, -0.32, 90},
}};

}  // namespace

ImageBorder* ImageBorder::create(int kind) {
    return stage::createObject<ImageBorder>(kind);
}

bool ImageBorder::init(int kind) {
    if (!Sprite::init()) return false;
    _pictures = PiecePictures::shared();
    loadTexture(kind);
    rotateBorder(SIDE_TOP);
    return true;
}

const std::string& ImageBorder::getResource(int kind) {
    static const std::array<std::string, 7> files = {
        "res/Room/shadowI.png", "res/Room/shadowJ.png", "res/Room/shadowL.png", "res/Room/shadowO.png",
        "res/Room/shadowS.png", "res/Room/shadowT.png", "res/Room/shadowZ.png"};
    static const std::string none;
    return kind >= 0 && kind < static_cast<int>(files.size()) ? files[kind] : none;
}

void ImageBorder::setInfo(int kind, int side) {
    // Most re-dresses keep the picture; the handle tells without a call.
    stage::Texture2D* picture = _pictures->border(kind);
    if (picture && picture != getTexture()) setTexture(picture);
    // The place follows the side and the picture's width only.
    if (side != _placedSide || getContentSize().width != _placedWidth) rotateBorder(side);
}

void ImageBorder::loadTexture(int kind) {
    if (stage::Texture2D* picture = _pictures->border(kind)) setTexture(picture);
}

void ImageBorder::rotateBorder(int side) {
    if (side < 0 || side >= static_cast<int>(kSides.size())) return;
    _placedSide = side;
    _placedWidth = getContentSize().width;
    const SidePlacement& place = kSides[side];
    const double width = _placedWidth;
    setPosition(static_cast<float>(place.x + place.xPerWidth * width),
                static_cast<float>(place.y + place.yPerWidth * width));
    setRotation(place.rotation);
}
