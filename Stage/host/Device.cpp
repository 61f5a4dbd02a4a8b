/*
 * Holds the device state the game and the platform share, and passes vibrations on to the driver.
 */
#include "Stage/host/Device.h"

#include <cassert>

#include "Stage/base/Log.h"

namespace stage {

Device& Device::instance() {
    static Device device;
    return device;
}

void Device::vibrate(float seconds) {
    // Checked only in builds with asserts, so callers must keep to it themselves.
    assert(seconds > 0.0f && "vibrate() needs a positive duration in seconds");
    STAGE_LOG(LogLevel::Debug, "device: vibrate %.3f s", seconds);
    if (_vibration) _vibration->vibrate(seconds);
}

void Device::setKeepScreenOn(bool keepOn) {
    STAGE_LOG(LogLevel::Debug, "device: keep screen on %s", keepOn ? "yes" : "no");
    // Only the flag changes here; it takes effect through whoever reads `keepScreenOn()`.
    _keepScreenOn = keepOn;
}

void Device::setScreenDensity(float dotsPerInch) {
    assert(dotsPerInch > 0.0f && "setScreenDensity() needs a positive density in dots per inch");
    _screenDensity = dotsPerInch;
}

}  // namespace stage
