#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace stage {

/// The engine's one source of randomness. By default every draw comes from the system's random
/// device; after `seed()` the draws come from a Mersenne Twister with that seed, so a run repeats.
class RandomDevice {
public:
    uint32_t next();
    void seed(uint32_t value);
    /// Back to the system's random device.
    void unseed();
    std::optional<uint32_t> seedValue() const { return _seed; }

private:
    std::random_device _system;
    std::mt19937 _seeded;
    std::optional<uint32_t> _seed;
};

}  // namespace stage
