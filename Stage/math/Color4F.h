#pragma once

#include "Stage/math/Color3B.h"
#include "Stage/math/Color4B.h"

namespace stage {

/// A colour with straight alpha, one float per channel (0..1; values outside are clamped when
/// converted to bytes).
struct Color4F {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr Color4F(const Color3B& c, float a_)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(a_) {}
    constexpr bool operator==(const Color4F&) const = default;

    /// Rounds each channel to the nearest byte after clamping to 0..1.
    constexpr Color4B toColor4B() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

    static constexpr Color4F white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color4F black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

private:
    static constexpr uint8_t toByte(float v) {
        const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
    }
};

}  // namespace stage
