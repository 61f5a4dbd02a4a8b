#pragma once

namespace stage {

/// How far the back eases overshoot: the classic constant that gives a 10 % swing.
inline constexpr float kEaseBackOvershoot = 1.70158f;

/// The back-in curve; the back-out curve is its mirror, 1 - backIn(1 - t).
constexpr float easeBackInCurve(float t) {
    return t * t * ((kEaseBackOvershoot + 1.0f) * t - kEaseBackOvershoot);
}

}  // namespace stage
