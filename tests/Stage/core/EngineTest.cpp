#include "Stage/core/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Stage/base/Ref.h"
#include "tests/Stage/core/EngineFixture.h"

namespace {

using namespace std::chrono_literals;

class Tracked : public stage::Ref {
public:
    explicit Tracked(std::vector<std::string>& journal) : _journal(journal) {}
    ~Tracked() override { _journal.push_back("freed"); }

private:
    std::vector<std::string>& _journal;
};

class EngineTest : public EngineFixture {
protected:
    std::vector<std::string> journal;
};

TEST_F(EngineTest, FrameRunsUpdatesThenQueuedFunctionsThenFreesUnownedObjects) {
    int target = 0;
    int second = 0;
    scheduleEveryFrame(&target, [this](float) {
        journal.push_back("update");
        (new Tracked(journal))->autorelease();
        engine().mainThreadQueue().post([this] {
            journal.push_back("queued");
            // Objects made by queued functions live until the end of this frame too.
            (new Tracked(journal))->autorelease();
        });
    });
    scheduleEveryFrame(&second, [this](float) { journal.push_back("second update"); });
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
        installPlatform();
        engine().random().seed(2024);
        std::vector<std::pair<float, uint32_t>> trace;
        int target = 0;
        scheduleEveryFrame(&target, [&](float dt) { trace.emplace_back(dt, engine().random().next()); });
        stepFrames(300);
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
    EXPECT_EQ(engine().stepFrame(), 0.0f);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(journal.empty()) << "the queue waits too";
    EXPECT_EQ(engine().frameCount(), frames);

    clock_->advance(2s);
    engine().startAnimation();
    const float dt = engine().stepFrame();
    EXPECT_NEAR(dt, 2.0f + 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"queued"});
}

TEST(RandomDevice, SeededDrawsRepeatAndUnseedingReturnsToTheSystemDevice) {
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
    EXPECT_NE(a, b) << "the system device does not repeat";
}

}  // namespace
