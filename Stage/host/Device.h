#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace stage {

/// The phone's device services the game asks for: short vibrations and keeping the screen on.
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

private:
    Device() = default;

    std::deque<float> _recentVibrations;
    uint64_t _vibrationCount = 0;
    bool _keepScreenOn = false;
};

}  // namespace stage
