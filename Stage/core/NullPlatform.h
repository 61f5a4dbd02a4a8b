#pragma once

#include <memory>

#include "Stage/core/Platform.h"

namespace stage {

class AdsRecorder;
class UrlRecorder;
class VibrationRecorder;
class VirtualClock;

/// The platform of tests and tools that need no system at all: a virtual clock, and recorders for
/// URLs, ads and vibrations; no pictures, no text, no sound, no keyboard unless the caller gives
/// them in `parts`. Installed on the engine for this object's lifetime (one platform at a time).
/// No worker thread starts unless the code under test asks for one.
class NullPlatform {
public:
    /// Installs `parts`, its empty slots filled as above. `parts.clock` must be empty: the clock is
    /// always the virtual one.
    explicit NullPlatform(Platform parts = {});
    /// Uninstalls everything (`Engine::uninstall`).
    ~NullPlatform();
    NullPlatform(const NullPlatform&) = delete;
    NullPlatform& operator=(const NullPlatform&) = delete;

    VirtualClock& clock() { return *_clock; }
    /// The recorders, when this platform filled their slots (otherwise asking asserts).
    UrlRecorder& urls();
    AdsRecorder& ads();
    VibrationRecorder& vibrations();

private:
    // Owned by the services they are installed in, except the URL recorder, which is ours.
    VirtualClock* _clock = nullptr;
    AdsRecorder* _ads = nullptr;
    VibrationRecorder* _vibrations = nullptr;
    std::unique_ptr<UrlRecorder> _urls;
};

}  // namespace stage
