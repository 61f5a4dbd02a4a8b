/*
 * Checks how long a FramePacer tells the caller to wait after each frame. Times are passed in as
 * plain numbers, so no clock is read and nothing sleeps. Each call moves the pacer's deadline on,
 * so the steps depend on their order.
 */
#include <gtest/gtest.h>

#include "Stage/backend/sdl/FramePacer.h"

namespace stage {
namespace {

using std::chrono::milliseconds;

// Deadlines stay on a 10 ms grid: a frame at 12 waits for 20, one at 15 for 30. At 200 the
// deadline of 60 is long gone, so the grid restarts and the next one is 210.
TEST(FramePacer, WaitsOutTheRestOfEachIntervalAndStartsAfreshWhenFarBehind) {
    struct Step {
        const char* what;
        milliseconds shownAt;
        milliseconds wait;
    };
    // Intervals of 10 ms, so the figures stay whole.
    const Step steps[] = {
        {"first frame: one whole interval", milliseconds(0), milliseconds(10)},
        {"shown 2 ms late: the next deadline holds", milliseconds(12), milliseconds(8)},
        {"shown early", milliseconds(15), milliseconds(15)},
        {"a slow frame, less than one interval behind", milliseconds(38), milliseconds(2)},
        {"no wait when the deadline has just passed", milliseconds(50), milliseconds(0)},
        {"more than an interval behind: no rush to catch up", milliseconds(200), milliseconds(10)},
        {"and on from there", milliseconds(210), milliseconds(10)},
    };
    FramePacer pacer(milliseconds(10));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(pacer.waitAfterFrame(step.shownAt), step.wait);
    }
}

TEST(FramePacer, NewIntervalCountsFromTheNextFrame) {
    FramePacer pacer(milliseconds(10));
    EXPECT_EQ(pacer.waitAfterFrame(milliseconds(0)), milliseconds(10));
    pacer.setInterval(milliseconds(20));
    EXPECT_EQ(pacer.waitAfterFrame(milliseconds(10)), milliseconds(20));
}

}  // namespace
}  // namespace stage
