/*
 * Checks when and in which order scheduled updates run. A target is just an address that serves as
 * a key and holds one update; each call of update adds dt to the entries that are not paused, runs
 * those whose interval has been reached and passes them the time gathered. The updates made by
 * record() log a name, so order, removal and late scheduling can be read from one list.
 */
#include "Stage/core/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The dt the engine hands out at 60 frames per second: 1/60 s as the frame interval in whole
// nanoseconds, read back as float seconds.
float frameDt(float interval = 1.0f / 60.0f) {
    // The cast truncates, as whole nanoseconds demand: 1.0f / 60.0f becomes 16,666,667 ns.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(interval));
    return std::chrono::duration<float>(ns).count();
}

class SchedulerTest : public ::testing::Test {
protected:
    stage::Scheduler scheduler;
    std::vector<std::string> ran;
    int targets[4] = {};
    stage::Scheduler::Update record(const std::string& name) {
        return [this, name](float) { ran.push_back(name); };
    }
};

TEST_F(SchedulerTest, IntervalsRunWhenTheirTimeHasGathered) {
    // In the last row 0.3 s a frame reaches the interval of 1 s on the fourth frame with 1.2 s
    // gathered. All of it is handed out and gathering starts again at zero, so ten frames give
    // runs on frames 4 and 8 only.
    const struct {
        float interval;
        float dt;
        int frames;
        int expectedRuns;
        float expectedGathered;  // dt of the first run
    } cases[] = {
        {0.0f, frameDt(), 10, 10, frameDt()},
        // An interval equal to the frame interval runs every frame despite float rounding.
        {1.0f / 60.0f, frameDt(), 120, 120, frameDt()},
        {1.0f / 30.0f, frameDt(1.0f / 30.0f), 30, 30, frameDt(1.0f / 30.0f)},
        {0.1f, frameDt(), 60, 10, 6 * frameDt()},
        {0.5f, 0.125f, 16, 4, 0.5f},
        {1.0f, 0.3f, 10, 2, 1.2f},
    };
    for (const auto& c : cases) {
        stage::Scheduler fresh;
        int runs = 0;
        // A negative start value makes the check below fail if the update never runs.
        float firstGathered = -1.0f;
        // The counter's address doubles as the target key. Its old value is tested while it is
        // raised, so only the first run stores its time.
        fresh.schedule(&runs, [&](float gathered) {
            if (runs++ == 0) firstGathered = gathered;
        }, c.interval);
        for (int frame = 0; frame < c.frames; ++frame) fresh.update(c.dt);
        EXPECT_EQ(runs, c.expectedRuns) << "interval " << c.interval << ", dt " << c.dt;
        EXPECT_NEAR(firstGathered, c.expectedGathered, 1e-6f) << "interval " << c.interval;
    }
}

TEST_F(SchedulerTest, UpdatesRunInSchedulingOrderAndReschedulingReplaces) {
    scheduler.schedule(&targets[0], record("a"));
    scheduler.schedule(&targets[1], record("b"));
    scheduler.schedule(&targets[2], record("c"));
    scheduler.update(frameDt());
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));

    ran.clear();
    // The old entry goes and the new one is added at the end, so the target moves from first place
    // to last.
    scheduler.schedule(&targets[0], record("a2"));
    scheduler.update(frameDt());
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "c", "a2"})) << "one update per target, the newest last";
}

TEST_F(SchedulerTest, UnscheduledDuringAnUpdateDoesNotRunAfterwards) {
    // The update removes itself while it is running and also one whose turn is still to come;
    // neither may make the pass skip "c".
    scheduler.schedule(&targets[0], [this](float) {
        ran.push_back("a");
        scheduler.unschedule(&targets[0]);
        scheduler.unschedule(&targets[1]);
    });
    scheduler.schedule(&targets[1], record("b"));
    scheduler.schedule(&targets[2], record("c"));
    scheduler.update(frameDt());
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"})) << "b was removed before its turn";
    EXPECT_FALSE(scheduler.isScheduled(&targets[0]));
    EXPECT_FALSE(scheduler.isScheduled(&targets[1]));
    ran.clear();
    scheduler.update(frameDt());
    EXPECT_EQ(ran, (std::vector<std::string>{"c"}));
}

TEST_F(SchedulerTest, ScheduledDuringAnUpdateStartsOnTheNextFrame) {
    scheduler.schedule(&targets[0], [this](float) {
        ran.push_back("a");
        // Without this check the second frame would replace "late" before its turn, and since a
        // new entry waits for the following frame, it would never run.
        if (!scheduler.isScheduled(&targets[1])) scheduler.schedule(&targets[1], record("late"));
    });
    scheduler.update(frameDt());
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    scheduler.update(frameDt());
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(SchedulerTest, PausedUpdatesNeitherRunNorGatherTime) {
    int runs = 0;
    scheduler.schedule(&targets[0], [&](float) { ++runs; }, 0.0f, true);
    scheduler.update(frameDt());
    EXPECT_EQ(runs, 0) << "scheduled paused";
    scheduler.setPaused(&targets[0], false);
    scheduler.update(frameDt());
    EXPECT_EQ(runs, 1);

    float gathered = 0.0f;
    scheduler.schedule(&targets[1], [&](float dt) { gathered = dt; }, 0.5f);
    scheduler.update(0.25f);
    scheduler.setPaused(&targets[1], true);
    // The entry holds 0.25 s when it is paused. These ten frames would add 2.5 s if they counted;
    // instead the next 0.25 s brings it to 0.5, which is exact in binary and can be compared with
    // ==.
    for (int i = 0; i < 10; ++i) scheduler.update(0.25f);
    EXPECT_EQ(gathered, 0.0f);
    scheduler.setPaused(&targets[1], false);
    scheduler.update(0.25f);
    EXPECT_EQ(gathered, 0.5f) << "time while paused does not count";
    EXPECT_TRUE(scheduler.isScheduled(&targets[1]));
}

}  // namespace
