#pragma once

namespace stage {

/// What the device's vibrator is asked by `Device::vibrate`, which has checked the duration.
/// A backend gives one in its platform table. Main thread.
class VibrationDriver {
public:
    virtual ~VibrationDriver() = default;
    /// One vibration of `seconds` (> 0).
    virtual void vibrate(float seconds) = 0;
};

}  // namespace stage
