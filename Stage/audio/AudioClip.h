#pragma once

#include <chrono>

namespace stage {

/// One decoded sound file. The audio engine caches clips by full path and shares them between the
/// sounds that play them; a driver derives its own clip type to hold what it decoded.
class AudioClip {
public:
    explicit AudioClip(std::chrono::nanoseconds duration) : _duration(duration) {}
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Playing time of one pass through the file.
    std::chrono::nanoseconds duration() const { return _duration; }

private:
    std::chrono::nanoseconds _duration;
};

}  // namespace stage
