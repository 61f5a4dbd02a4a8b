#pragma once

#include <cmath>

#include "Stage/math/AffineTransform.h"

namespace stage {

/// The local map of a bone or a picture: scale, then the two axis turns, then the move.
/// `skewX` turns the y axis and `skewY` the x axis (degrees, from the x axis towards the y
/// axis); equal values are a plain rotation. Both players build every local map with it.
inline AffineTransform boneLocalTransform(float x, float y, float skewX, float skewY, float scaleX,
                                          float scaleY) {
    constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
    const float turnX = skewY * kRadiansPerDegree;
    const float turnY = skewX * kRadiansPerDegree;
    return {std::cos(turnX) * scaleX,
            std::sin(turnX) * scaleX,
            -std::sin(turnY) * scaleY,
            std::cos(turnY) * scaleY,
            x,
            y};
}

}  // namespace stage
