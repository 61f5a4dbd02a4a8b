#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace stage {

/// The phone's device services the game asks for: short vibrations, keeping the screen on and the
/// screen's density. (The switch between background and foreground is the engine's.)
///
/// No backend drives a vibrator yet, so a request is logged at debug level and remembered: the
/// last `kRecentLimit` durations stay readable for the headless run and the tests, and a running
/// count says how many came in total. Main thread only.
class Device {
public:
    /// How many of the latest vibration requests `recentVibrations` keeps.
    static constexpr size_t kRecentLimit = 32;

    static Device& instance();

    /// Asks for one vibration of `seconds` (> 0; the game uses 0.05 s).
    void vibrate(float seconds);
    /// The latest requests in seconds, oldest first, at most `kRecentLimit` of them.
    const std::deque<float>& recentVibrations() const { return _recentVibrations; }
    /// Every request since start-up (or since `clearVibrations`).
    uint64_t vibrationCount() const { return _vibrationCount; }
    void clearVibrations();

    /// Keeps the display from dimming while the game runs (true) or lets it dim again (false).
    void setKeepScreenOn(bool keepOn);
    bool keepScreenOn() const { return _keepScreenOn; }

    /// The screen's density in dots per inch. The desktop backend sets it from the display,
    /// headless runs from their settings; 160 (one pixel per point on a phone) until then.
    float screenDensity() const { return _screenDensity; }
    /// `dotsPerInch` > 0.
    void setScreenDensity(float dotsPerInch);

private:
    Device() = default;

    std::deque<float> _recentVibrations;
    uint64_t _vibrationCount = 0;
    bool _keepScreenOn = false;
    float _screenDensity = 160.0f;
};

}  // namespace stage
