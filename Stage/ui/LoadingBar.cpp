/*
 * Keeps one picture and a percentage, and draws the share of the picture's width that the
 * percentage gives. Creation loads the picture and then sets the percentage; drawing turns 0..100
 * into a fraction and leaves the cutting or slicing to SlicedPicture.
 */
#include "Stage/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "Stage/ui/QuadDrawing.h"

namespace stage {

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    return createObject<LoadingBar>(file, percent);
}

bool LoadingBar::init(const std::string& file, float percent) {
    if (!Widget::init()) return false;
    // The result is not looked at: a bar whose file fails to load is still created, only empty.
    loadTexture(file);
    setPercent(percent);
    return true;
}

bool LoadingBar::loadTexture(const std::string& file) {
    const bool loaded = _picture.load(file);
    setNaturalSize(_picture.naturalSize());
    return loaded;
}

void LoadingBar::setPercent(float percent) {
    // A percentage computed from a division by zero must not reach the geometry.
    _percent = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;
}

void LoadingBar::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    _picture.drawPart(list, getShaderProgram(), nodeToWorld, localBox(), _percent / 100.0f,
                      _direction == Direction::RightToLeft, QuadDrawing::tintOf(*this));
}

}  // namespace stage
