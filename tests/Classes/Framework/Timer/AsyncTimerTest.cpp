/*
 * Checks when AsyncTimer callbacks run, using an engine stepped frame by frame at 60 frames per
 * second. Two per-frame functions stand for a game frame: the first ticks the timer and logs
 * "tick", the second logs "update". Timer callbacks log their own name to the same list, so its
 * order shows where in the frame they ran. Tests register timeouts or intervals, step a counted
 * number of frames and compare the list. The first suite runs for three time types and the others
 * use long double.
 */
#include "Framework/Timer/AsyncTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/Stage/core/EngineFixture.h"

namespace {

using namespace std::chrono_literals;

// The game's frame: the timer ticks first, then the rest of the frame's updates run.
template <typename T>
class TimerFrame : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        timer_ = AsyncTimer<T>::create();
        // Must be scheduled before the "update" function, since the expected event lists start
        // with the tick.
        scheduleEveryFrame(this, [this](float) {
            timer_->tick();
            events_.push_back("tick");
        });
        scheduleEveryFrame(&events_, [this](float) { events_.push_back("update"); });
    }

    AsyncTimer<T>& timer() { return *timer_; }
    typename AsyncTimer<T>::Callback record(std::string name) {
        return [this, name] { events_.push_back(name); };
    }
    /// Frames stepped until `name` shows up, or -1 within `limit` frames.
    int framesUntil(const std::string& name, int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine().stepFrame();
            if (seen(name)) return frame;
        }
        return -1;
    }
    bool seen(const std::string& name) const {
        return std::find(events_.begin(), events_.end(), name) != events_.end();
    }

    std::unique_ptr<AsyncTimer<T>> timer_;
    std::vector<std::string> events_;
};

using TimeTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TimerFrame, TimeTypes);

TYPED_TEST(TimerFrame, TimeoutFiresOnceAfterItsDelayOnEveryTimeType) {
    // The fixture is a template base that depends on TypeParam, so its members are only found
    // through this->.
    this->stepFrames(1);
    // 0.19 s is 11.4 frames: it must come due on the 12th frame after registration.
    this->timer().setTimeout(TypeParam(0.19), this->record("timeout"));
    EXPECT_EQ(this->framesUntil("timeout"), 12);
    // One more second is about five times the delay, enough for an unwanted repeat to show.
    this->stepFrames(60);
    EXPECT_EQ(std::count(this->events_.begin(), this->events_.end(), "timeout"), 1);
}

using GameTimer = TimerFrame<long double>;

TEST_F(GameTimer, TimeoutRunsFromTheQueueAfterTheFramesUpdates) {
    stepFrames(1);
    timer().setTimeout(0.2L, record("timeout"));
    events_.clear();
    stepFrames(11);
    // 11 / 60 is about 0.183 s, while the twelfth frame reaches 12 / 60 = 0.2 s.
    EXPECT_FALSE(seen("timeout")) << "11 frames are less than 0.2 s";
    events_.clear();
    stepFrames(1);
    // Posted during the tick, run after every update of the same frame.
    EXPECT_EQ(events_, (std::vector<std::string>{"tick", "update", "timeout"}));
}

TEST_F(GameTimer, ZeroAndNegativeDelaysFireOnTheNextTick) {
    stepFrames(1);
    timer().setTimeout(0.0L, record("zero"));
    timer().setTimeout(-1.0L, record("negative"));
    EXPECT_FALSE(seen("zero")) << "nothing runs inside setTimeout";
    stepFrames(1);
    EXPECT_TRUE(seen("zero"));
    EXPECT_TRUE(seen("negative"));
}

TEST_F(GameTimer, TimeoutsDueOnTheSameTickRunInRegistrationOrder) {
    stepFrames(1);                              // t = 1/60
    timer().setTimeout(0.21L, record("late"));  // due 0.2267: frame 14
    timer().setTimeout(0.06L, record("a"));     // due 0.0767
    stepFrames(2);                              // t = 3/60: "a" now waits in the watched list
    timer().setTimeout(0.02L, record("b"));     // due 0.07
    timer().setTimeout(0.025L, record("c"));    // due 0.075
    stepFrames(1);                              // t = 4/60: none due yet
    EXPECT_FALSE(seen("a") || seen("b") || seen("c"));
    events_.clear();
    stepFrames(1);                              // t = 5/60: all three due
    // Sorted by due time this would be b (0.07), c (0.075), a (0.0767). The expected order is that
    // of registration, even though a was registered two frames before the others.
    EXPECT_EQ(events_, (std::vector<std::string>{"tick", "update", "a", "b", "c"}));
    EXPECT_FALSE(seen("late"));
    // Frame 14 minus the 5 frames already stepped.
    EXPECT_EQ(framesUntil("late"), 9);
}

TEST_F(GameTimer, TimeScaleTwoHalvesTheRealTimeOfADelay) {
    // Each frame now adds 2/60 s to the timer, so 0.2 s takes 6 frames instead of 12. The first
    // frame also ran at this scale, which gives 7 frames in the final time.
    timer().time_scale() = 2.0L;
    EXPECT_EQ(static_cast<const AsyncTimer<long double>&>(timer()).time_scale(), 2.0L);
    stepFrames(1);
    timer().setTimeout(0.2L, record("timeout"));
    EXPECT_EQ(framesUntil("timeout"), 6);
    EXPECT_NEAR(static_cast<double>(timer().t()), 7 * 2.0 / 60.0, 1e-6);
}

TEST_F(GameTimer, StartDropsEveryPendingTimeoutAndInterval) {
    stepFrames(1);
    timer().setTimeout(0.1L, record("new"));
    stepFrames(1);
    timer().setTimeout(0.0L, record("watched-then-dropped"));
    timer().setTimeout(0.5L, record("watched"));
    timer().setInterval(0.05L, record("interval"));
    // No tick lies between the zero-delay timeout and this call, so it is dropped before it could
    // come due.
    timer().start();
    EXPECT_EQ(timer().t(), 0.0L);
    // Two seconds, longer than the longest of the dropped delays.
    stepFrames(120);
    EXPECT_FALSE(seen("new"));
    EXPECT_FALSE(seen("watched"));
    EXPECT_FALSE(seen("watched-then-dropped"));
    EXPECT_FALSE(seen("interval"));
}

TEST_F(GameTimer, TimeInTheBackgroundIsCountedByTheFirstTickAfterTheReturn) {
    stepFrames(1);
    timer().setTimeout(1.0L, record("after-1s"));
    timer().setTimeout(3.0L, record("after-3s"));
    timer().setTimeout(10.0L, record("after-10s"));
    engine().stopAnimation();
    clock_->advance(5s);
    stepFrames(5);  // the loop is stopped: nothing ticks
    EXPECT_FALSE(seen("after-1s"));
    engine().startAnimation();
    stepFrames(1);
    EXPECT_TRUE(seen("after-1s"));
    EXPECT_TRUE(seen("after-3s"));
    EXPECT_FALSE(seen("after-10s"));
    // Made up of the first frame, the 5 s gap and the frame after the return. The five frames
    // stepped while stopped add nothing, otherwise this would be 5 + 7/60.
    EXPECT_NEAR(static_cast<double>(timer().t()), 5.0 + 2.0 / 60.0, 1e-6);
}

TEST_F(GameTimer, IntervalRepeatsEveryPeriodAndSkipsRunsMissedInTheBackground) {
    stepFrames(1);
    // 0.1 s is 6 frames, so the 72 frames up to the gap give 12 runs.
    timer().setInterval(0.1L, record("interval"));
    const auto count = [this] { return std::count(events_.begin(), events_.end(), "interval"); };
    stepFrames(5);
    EXPECT_EQ(count(), 0);
    stepFrames(1);
    EXPECT_EQ(count(), 1) << "first run one period after registration";
    stepFrames(6);
    EXPECT_EQ(count(), 2);
    stepFrames(60);
    EXPECT_EQ(count(), 12);

    clock_->advance(2s);
    stepFrames(1);
    EXPECT_EQ(count(), 13) << "one run for the whole gap";
    // The period counts from the catch-up run. Had the original rhythm been kept, the next run
    // would fall on the fifth of these frames and the count would already be 14.
    stepFrames(5);
    EXPECT_EQ(count(), 13);
    stepFrames(1);
    EXPECT_EQ(count(), 14) << "next run one period after the catch-up";
}

TEST_F(GameTimer, IntervalWithoutPeriodRunsOnEveryTick) {
    stepFrames(1);
    timer().setInterval(0.0L, record("interval"));
    stepFrames(10);
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "interval"), 10);
}

TEST_F(GameTimer, CallbackMayRegisterTheNextTimeout) {
    stepFrames(1);
    int runs = 0;
    // The lambda refers to itself and to runs by reference, so both have to stay alive until the
    // last frame is stepped. It registers itself on runs 1 and 2 and stops on run 3.
    std::function<void()> again = [&] {
        if (++runs < 3) timer().setTimeout(0.0L, again);
    };
    timer().setTimeout(0.0L, again);
    stepFrames(10);
    EXPECT_EQ(runs, 3);
}

}  // namespace
