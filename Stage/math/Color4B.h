/*
 * A plain RGBA value type that can be built from an RGB colour plus an alpha and reduced to one
 * again; the default is opaque white.
 */
#pragma once

#include <cstdint>

#include "Stage/math/Color3B.h"

namespace stage {

/// A colour with straight (not premultiplied) alpha, one byte per channel (0..255).
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& rgb, uint8_t a_) : r(rgb.r), g(rgb.g), b(rgb.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;

    // Drops the alpha without scaling the channels by it, so a half-transparent red gives full
    // red.
    constexpr Color3B rgb() const { return {r, g, b}; }

    static constexpr Color4B white() { return {255, 255, 255, 255}; }
    static constexpr Color4B black() { return {0, 0, 0, 255}; }
};

}  // namespace stage
