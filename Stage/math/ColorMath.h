#pragma once

#include <cstdint>

#include "Stage/math/Color3B.h"
#include "Stage/math/Color4B.h"

namespace stage {

/// a × b / 255, rounded to nearest: how two 0..255 factors combine (opacities, tints, alpha).
constexpr uint8_t multiplyBytes(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

/// `color` tinted by a displayed colour and faded by a displayed opacity.
constexpr Color4B modulate(const Color4B& color, const Color3B& tint, uint8_t opacity) {
    return {multiplyBytes(color.r, tint.r), multiplyBytes(color.g, tint.g), multiplyBytes(color.b, tint.b),
            multiplyBytes(color.a, opacity)};
}

}  // namespace stage
