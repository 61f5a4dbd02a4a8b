/*
 * A plain value type for RGB colours, usable in constant expressions; a default-constructed one is
 * white, which leaves a colour unchanged when multiplied in.
 */
#pragma once

#include <cstdint>

namespace stage {

/// An opaque colour, one byte per channel (0..255).
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

}  // namespace stage
