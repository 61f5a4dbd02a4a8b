/*
 * Steps the one shared engine frame by frame and checks what a frame runs, in which order and with
 * what time. A frame runs the scheduled updates, then the main-thread queue, then finished texture
 * loads, and at its end frees autoreleased objects. The tests note what happened in a journal or a
 * list and compare it whole, so a wrong order fails as surely as a missing call. Most run on the
 * fixture's virtual clock; the two that need real time replace the platform and must install a
 * null one again before they end.
 */
#include "Stage/core/Engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Stage/base/Ref.h"
#include "tests/Stage/core/EngineFixture.h"

namespace {

using namespace std::chrono_literals;

// Reports its own destruction, which makes the moment of freeing visible in the journal. It holds
// the journal by reference, so the journal has to outlive the object.
class Tracked : public stage::Ref {
public:
    explicit Tracked(std::vector<std::string>& journal) : _journal(journal) {}
    ~Tracked() override { _journal.push_back("freed"); }

private:
    std::vector<std::string>& _journal;
};

class EngineTest : public EngineFixture {
protected:
    // Lives in the fixture because it is destroyed after TearDown, which still runs leftover
    // queued functions that may write to it.
    std::vector<std::string> journal;
};

TEST_F(EngineTest, FrameRunsUpdatesThenQueuedFunctionsThenFreesUnownedObjects) {
    // The scheduler tells updates apart by these addresses; the values are not used.
    int target = 0;
    int second = 0;
    scheduleEveryFrame(&target, [this](float) {
        journal.push_back("update");
        (new Tracked(journal))->autorelease();
        // Posted from inside an update, the function still runs in the same frame, after the
        // remaining updates: "second update" comes before "queued".
        engine().mainThreadQueue().post([this] {
            journal.push_back("queued");
            // Objects made by queued functions live until the end of this frame too.
            (new Tracked(journal))->autorelease();
        });
    });
    scheduleEveryFrame(&second, [this](float) { journal.push_back("second update"); });
    // The engine is shared by all tests and its count keeps running, so only the difference means
    // anything.
    const uint64_t frames = engine().frameCount();
    engine().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "second update", "queued", "freed", "freed"}));
    EXPECT_EQ(engine().frameCount(), frames + 1);
}

TEST_F(EngineTest, WorkerCompletionsRunInTheNextFrameAfterItsUpdates) {
    int target = 0;
    scheduleEveryFrame(&target, [this](float) { journal.push_back("update"); });
    std::thread::id workedOn;
    engine().taskPool().run([&] { workedOn = std::this_thread::get_id(); },
                            [this] { journal.push_back("completion"); });
    // Ends the work but not its completion, which waits for a frame. The journal is therefore
    // still empty here, and workedOn can be read without a race.
    engine().taskPool().waitIdle();
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_TRUE(journal.empty()) << "nothing runs before the frame";
    engine().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "completion"}));
}

TEST_F(EngineTest, VirtualClockGivesEveryFrameExactlyOneInterval) {
    std::vector<float> dts;
    int target = 0;
    scheduleEveryFrame(&target, [&](float dt) { dts.push_back(dt); });
    const auto start = clock_->now();
    stepFrames(120);
    // Converts as float first, then double, then truncates: 1.0f / 60.0f gives 16666667 ns, so 120
    // frames must move the clock by exactly 2000000040 ns. Starting from a double 1.0 / 60 would
    // give 16666666 ns and fail the exact comparison.
    const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(1.0f / 60.0f));
    EXPECT_EQ(clock_->now() - start, 120 * interval);
    ASSERT_EQ(dts.size(), 120u);
    for (float dt : dts) ASSERT_EQ(dt, dts.front());
    EXPECT_NEAR(dts.front(), 1.0f / 60.0f, 1e-7f);

    engine().setAnimationInterval(1.0f / 30.0f);
    EXPECT_NEAR(engine().stepFrame(), 1.0f / 30.0f, 1e-7f);
    engine().setAnimationInterval(1.0f / 60.0f);
}

TEST_F(EngineTest, TwoHeadlessRunsRepeatFrameForFrame) {
    const auto run = [this] {
        // A new platform puts the virtual clock back to 0, so both runs start from the same time
        // as well as the same seed.
        installPlatform();
        engine().random().seed(2024);
        std::vector<std::pair<float, uint32_t>> trace;
        int target = 0;
        scheduleEveryFrame(&target, [&](float dt) { trace.emplace_back(dt, engine().random().next()); });
        stepFrames(300);
        // The callback refers to locals of this lambda, so it has to go before they do; TearDown
        // would be too late, and the second run would call it.
        engine().scheduler().unschedule(&target);
        engine().random().unseed();
        return trace;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), 300u);
    EXPECT_EQ(first, second);
}

TEST_F(EngineTest, StoppedLoopRunsNothingAndTheFirstFrameAfterCountsTheGap) {
    int updates = 0;
    int target = 0;
    scheduleEveryFrame(&target, [&](float) { ++updates; });
    engine().mainThreadQueue().post([&] { journal.push_back("queued"); });
    engine().stopAnimation();
    EXPECT_FALSE(engine().isAnimating());
    const uint64_t frames = engine().frameCount();
    // A stopped step returns 0 and leaves the frame count alone.
    EXPECT_EQ(engine().stepFrame(), 0.0f);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(journal.empty()) << "the queue waits too";
    EXPECT_EQ(engine().frameCount(), frames);

    clock_->advance(2s);
    engine().startAnimation();
    const float dt = engine().stepFrame();
    // The gap is not dropped or clamped: 2 s of standing still plus the frame's own 1/60 s make
    // about 2.01667 s.
    EXPECT_NEAR(dt, 2.0f + 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"queued"});
}

/// Starts a chain of `count` texture-loader tasks, each started by the completion before it, as
/// the loading screen does; each task takes `workFor(i)` of real time. Returns, for each
/// completion, the number of frames run before it arrived.
std::vector<uint64_t> runLoaderChain(int count, const std::function<std::chrono::microseconds(int)>& workFor,
                                     int maxFrames) {
    stage::Engine& engine = stage::Engine::instance();
    std::vector<uint64_t> arrivals;
    const uint64_t start = engine.frameCount();
    // A std::function, so that the completion can call it again by name. It is captured by
    // reference and has to stay alive until the last completion has run.
    std::function<void(int)> load = [&](int i) {
        engine.textureLoader().run([i, &workFor] { std::this_thread::sleep_for(workFor(i)); },
                                   [&, i] {
                                       // The count rises after a frame's completions, so those of
                                       // the first frame record 0.
                                       arrivals.push_back(engine.frameCount() - start);
                                       if (i + 1 < count) load(i + 1);
                                   });
    };
    load(0);
    // maxFrames ends the loop if the chain stalls; the caller then sees too few arrivals instead
    // of a hang.
    for (int frame = 0; frame < maxFrames && static_cast<int>(arrivals.size()) < count; ++frame)
        engine.stepFrame();
    return arrivals;
}

TEST_F(EngineTest, InVirtualTimeEachFrameWaitsForItsBudgetOfTextureCompletionsTheSameWayEveryRun) {
    const int budget = engine().textureCompletionBudget();
    EXPECT_EQ(budget, 5) << "three quarters of 1/60 s at 2.5 ms a picture";
    // With a budget of 5 this is 17 loads: 0 to 4 arrive in frame 0, 5 to 9 in frame 1, 10 to 14
    // in frame 2, and 15 and 16 in frame 3. The two extra ones check a frame that does not use up
    // its budget.
    const int count = 3 * budget + 2;
    // Uneven real times, as pictures of different sizes take: virtual time does not see them.
    const auto uneven = [](int i) { return std::chrono::microseconds((i * 7919) % 3000); };
    const std::vector<uint64_t> first = runLoaderChain(count, uneven, 3 * count);
    const std::vector<uint64_t> second = runLoaderChain(
        count, [](int) { return 0us; }, 3 * count);
    ASSERT_EQ(first.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(first[i], static_cast<uint64_t>(i / budget)) << i;
    EXPECT_EQ(first, second) << "the same frames whatever the real decoding times";

    // They run after the frame's main-thread queue, so a frame's own callbacks come first.
    engine().textureLoader().run([] {}, [this] { journal.push_back("texture"); });
    // The picture is ready before the function is even posted, so the order below comes from the
    // frame and not from which was finished first.
    engine().textureLoader().waitIdle();
    engine().mainThreadQueue().post([this] { journal.push_back("queued"); });
    engine().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"queued", "texture"}));
}

TEST_F(EngineTest, OnARealClockAFrameWaitsForTextureCompletionsOnlyWithinItsSpareTime) {
    // The null platform has to be gone before another is installed, and the end of the test undoes
    // this in reverse so that TearDown finds the usual setup.
    platform_.reset();
    engine().install(stage::Platform{});  // the steady clock
    ASSERT_FALSE(engine().clock().isVirtual());
    std::atomic<bool> release{false};
    bool delivered = false;
    engine().textureLoader().run(
        [&] {
            while (!release.load()) std::this_thread::sleep_for(1ms);
        },
        [&] { delivered = true; });
    engine().stepFrame();  // returns, although the picture is still loading
    EXPECT_FALSE(delivered);
    release = true;
    // Without this the second step could come before the loader has noticed the release, and the
    // result would depend on timing.
    engine().textureLoader().waitIdle();
    engine().stepFrame();
    EXPECT_TRUE(delivered);
    engine().uninstall();
    installPlatform();
}

TEST_F(EngineTest, TheWaitForTheNextFrameKeepsAChainOfLoadsGoingOnARealClockOnly) {
    using std::chrono::steady_clock;
    // Three loads of 1 ms, each asked for by the completion of the one before, as the loading
    // screen's; the wait for the next frame starts with the first.
    std::vector<int> arrived;
    std::function<void(int)> load = [&, this](int i) {
        engine().textureLoader().run([] { std::this_thread::sleep_for(1ms); },
                                     [&, i] {
                                         // Completions run on the thread that steps or idles the
                                         // engine, so the list needs no lock.
                                         arrived.push_back(i);
                                         if (i < 2) load(i + 1);
                                     });
    };
    const auto chainInTheWait = [&, this] {
        arrived.clear();
        load(0);
        const auto nextFrame = steady_clock::now() + 200ms;
        engine().idleUntil(nextFrame);
        EXPECT_GE(steady_clock::now(), nextFrame) << "the wait lasts until the next frame is due";
    };

    // In virtual time the frames alone deliver them, the same way every run.
    chainInTheWait();
    // The wait took 200 ms of real time, far more than the loads need, and still delivered
    // nothing: how many arrive must not depend on the machine's speed.
    EXPECT_TRUE(arrived.empty());
    for (int frame = 0; frame < 10 && arrived.size() < 3; ++frame) engine().stepFrame();
    EXPECT_EQ(arrived, (std::vector<int>{0, 1, 2}));

    platform_.reset();
    engine().install(stage::Platform{});  // the steady clock
    chainInTheWait();
    EXPECT_EQ(arrived, (std::vector<int>{0, 1, 2})) << "each completion asked for the next within the wait";
    // Leaves no load running while the platform under it is removed.
    engine().textureLoader().waitIdle();
    engine().uninstall();
    installPlatform();
}

TEST(RandomDevice, SeededDrawsRepeatAndUnseedingReturnsToTheSystemDevice) {
    // A device of its own, so the engine's generator is left alone.
    stage::RandomDevice device;
    EXPECT_FALSE(device.seedValue());
    const auto draw = [&device](int count) {
        std::vector<uint32_t> values;
        for (int i = 0; i < count; ++i) values.push_back(device.next());
        return values;
    };
    device.seed(99);
    EXPECT_EQ(device.seedValue(), 99u);
    const auto first = draw(100);
    device.seed(99);
    EXPECT_EQ(draw(100), first);
    device.seed(100);
    EXPECT_NE(draw(100), first);

    device.unseed();
    EXPECT_FALSE(device.seedValue());
    const auto a = draw(8);
    const auto b = draw(8);
    // Two sets of eight 32-bit draws agreeing by chance is about 1 in 2^256, so this does not fail
    // at random.
    EXPECT_NE(a, b) << "the system device does not repeat";
}

}  // namespace
