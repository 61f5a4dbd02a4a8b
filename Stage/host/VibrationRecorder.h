#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Stage/host/VibrationDriver.h"

namespace stage {

/// The headless vibrator: nothing shakes; requests are kept for tests and the automation run.
/// The last `kRecentLimit` durations stay readable, and a running count says how many came.
class VibrationRecorder final : public VibrationDriver {
public:
    /// How many of the latest requests `recent` keeps.
    static constexpr size_t kRecentLimit = 32;

    void vibrate(float seconds) override;

    /// The latest requests in seconds, oldest first, at most `kRecentLimit` of them.
    const std::deque<float>& recent() const { return _recent; }
    /// Every request since the recorder was made (or since `clear`).
    uint64_t count() const { return _count; }
    void clear();

private:
    std::deque<float> _recent;
    uint64_t _count = 0;
};

}  // namespace stage
