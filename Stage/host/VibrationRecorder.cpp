/*
 * Keeps a sliding window of durations beside a total that can outgrow it.
 */
#include "Stage/host/VibrationRecorder.h"

namespace stage {

void VibrationRecorder::vibrate(float seconds) {
    // The 33rd request drops the first, leaving 32 durations and a count of 33.
    if (_recent.size() == kRecentLimit) _recent.pop_front();
    _recent.push_back(seconds);
    ++_count;
}

void VibrationRecorder::clear() {
    _recent.clear();
    _count = 0;
}

}  // namespace stage
