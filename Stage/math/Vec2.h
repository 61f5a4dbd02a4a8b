#pragma once

#include <cmath>

namespace stage {

/// A point or a displacement in 2D, in design points unless a caller says otherwise (y upwards).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(const Vec2& o) { return *this = *this + o; }
    constexpr Vec2& operator-=(const Vec2& o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float length() const { return std::hypot(x, y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    /// Linear interpolation: `t` 0 gives this point, 1 gives `to`.
    constexpr Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }

    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
};

constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

}  // namespace stage
