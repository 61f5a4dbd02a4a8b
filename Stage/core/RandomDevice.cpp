/*
 * Draws 32-bit numbers from one of two generators, chosen by whether a seed is held; a seed of 0
 * counts as one.
 */
#include "Stage/core/RandomDevice.h"

namespace stage {

uint32_t RandomDevice::next() { return _seed ? static_cast<uint32_t>(_seeded()) : static_cast<uint32_t>(_system()); }

// Seeding again with the same value restarts the same sequence.
void RandomDevice::seed(uint32_t value) {
    _seed = value;
    _seeded.seed(value);
}

void RandomDevice::unseed() { _seed.reset(); }

}  // namespace stage
