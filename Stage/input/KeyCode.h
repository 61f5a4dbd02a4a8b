#pragma once

namespace stage {

/// Keys the engine reports. The device's back key and Escape share one code (6), so a desktop
/// Escape does what the phone's back key does.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = Back,
    Enter = 35,
    Space = 59,
    ArrowLeft = 26,
    ArrowRight = 27,
    ArrowUp = 28,
    ArrowDown = 29,
};

}  // namespace stage
