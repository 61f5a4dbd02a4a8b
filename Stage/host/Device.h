#pragma once

#include <memory>

#include "Stage/host/VibrationDriver.h"

namespace stage {

/// The phone's device services the game asks for: short vibrations, keeping the screen on and the
/// screen's density. (The switch between background and foreground is the engine's.)
///
/// Vibrations go to the platform's `VibrationDriver` (headless runs and tests record them with a
/// `VibrationRecorder`; the desktop has none and only logs them). Main thread only.
class Device {
public:
    static Device& instance();

    /// Asks for one vibration of `seconds` (> 0; the game uses 0.05 s): logged at debug level,
    /// then handed to the platform's driver, if any.
    void vibrate(float seconds);

    /// Keeps the display from dimming while the game runs (true) or lets it dim again (false).
    void setKeepScreenOn(bool keepOn);
    bool keepScreenOn() const { return _keepScreenOn; }

    /// The screen's density in dots per inch, from the platform (the desktop: the display's;
    /// headless: a setting); 160 (one pixel per point on a phone) when none is installed.
    float screenDensity() const { return _screenDensity; }

private:
    friend class Engine;
    Device() = default;
    /// The platform's parts (`Engine::install`). `dotsPerInch` > 0.
    void setScreenDensity(float dotsPerInch);
    void setVibrationDriver(std::unique_ptr<VibrationDriver> driver) { _vibration = std::move(driver); }

    std::unique_ptr<VibrationDriver> _vibration;
    bool _keepScreenOn = false;
    float _screenDensity = 160.0f;
};

}  // namespace stage
