/*
 * Checks when delayed processes publish their action and in what order, for the queue, the
 * parallel list and the handler that combines both. Finished processes publish through the global
 * g_observers, which the fixture fills before each test and clears afterwards. ActionLog stores
 * the id and payload of every action next to the number of the update it arrived in, so tests can
 * compare exact timing. That number is only right if currentUpdate is raised before the containers
 * are updated, as run() does.
 */
#include "Framework/Process/ProcessHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Framework/Message/Subject.h"

namespace {

// A power of two: 0.5 s is exactly 4 updates.
constexpr float kDt = 0.125f;

// Hears event 1 and keeps what each published action carried, with the update it came in.
class ActionLog : public Observer {
public:
    void onNotify(int id, Payload data) override {
        ids.push_back(id);
        payloads.push_back(data);
        updates.push_back(currentUpdate);
        // Called last, so the action is already logged when a callback adds further processes.
        if (react) react(id);
    }
    std::vector<int> ids;
    std::vector<Payload> payloads;
    std::vector<int> updates;
    int currentUpdate = 0;
    std::function<void(int id)> react;
};

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_observers = Subject::create();
        g_observers->addObserver(1, log);
        // Listens to event 2 only to show that nothing is published there.
        g_observers->addObserver(2, other);
    }
    void TearDown() override { g_observers.reset(); }

    template <typename Container>
    void run(Container& container, int updates) {
        for (int i = 0; i < updates; ++i) {
            ++log->currentUpdate;
            container.update(kDt);
        }
    }

    std::shared_ptr<ActionLog> log = std::make_shared<ActionLog>();
    std::shared_ptr<ActionLog> other = std::make_shared<ActionLog>();
};

TEST_F(ProcessTest, QueueRunsOneAfterTheOtherAndParallelListAllAtOnce) {
    ProcessQueue queue;
    queue.add(1, 0.5f);
    queue.add(2, 0.5f);
    run(queue, 10);
    EXPECT_EQ(log->ids, (std::vector<int>{1, 2}));
    // Each delay takes 0.5 / 0.125 = 4 updates. The second process only starts counting when the
    // first is done, so it ends on update 8 and not on 4.
    EXPECT_EQ(log->updates, (std::vector<int>{4, 8}));
    EXPECT_TRUE(queue.empty());

    log->ids.clear();
    log->updates.clear();
    log->currentUpdate = 0;
    ParallelProcess parallel;
    parallel.add(3, 0.5f);
    parallel.add(4, 0.5f);
    parallel.add(5, 0.25f);
    run(parallel, 10);
    // Process 5 was added last but needs only 0.25 / 0.125 = 2 updates. Processes 3 and 4 come due
    // together on update 4 and publish in the order they were added.
    EXPECT_EQ(log->ids, (std::vector<int>{5, 3, 4}));
    EXPECT_EQ(log->updates, (std::vector<int>{2, 4, 4}));
    EXPECT_TRUE(parallel.empty());
    EXPECT_TRUE(other->ids.empty()) << "processes publish under event 1 only";
}

TEST_F(ProcessTest, QueueFinishesAtMostOneProcessPerUpdate) {
    ProcessQueue queue;
    for (int id = 1; id <= 3; ++id) queue.add(id, 0.0f);
    // All three have no delay, yet each takes an update of its own.
    run(queue, 3);
    EXPECT_EQ(log->updates, (std::vector<int>{1, 2, 3}));
}

TEST_F(ProcessTest, NoDelayPublishesOnTheFirstUpdateAndOnlyOnce) {
    // A delay of exactly one step counts as reached on the first update, just like zero and a
    // negative one.
    const float delays[] = {0.0f, -1.0f, kDt};
    for (float delay : delays) {
        log->ids.clear();
        log->updates.clear();
        log->currentUpdate = 0;
        ProcessQueue queue;
        ParallelProcess parallel;
        queue.add(1, delay);
        parallel.add(2, delay);
        // Five updates leave room for a wrong second publication to show up. Both containers share
        // one update number here, so run() can't be used.
        for (int i = 0; i < 5; ++i) {
            ++log->currentUpdate;
            queue.update(kDt);
            parallel.update(kDt);
        }
        EXPECT_EQ(log->ids, (std::vector<int>{1, 2})) << "delay " << delay;
        EXPECT_EQ(log->updates, (std::vector<int>{1, 1})) << "delay " << delay;
    }
}

TEST_F(ProcessTest, PublishedActionCarriesTheIdAndPayloadGivenWhenAdded) {
    auto handler = ProcessHandler::create();
    const Payload data = intPayload(77);
    handler->addParallelProcess(10, 0.0f, data);
    handler->addProcessQueue(20, 0.0f);
    run(*handler, 1);
    // The parallel list is updated before the queue.
    EXPECT_EQ(log->ids, (std::vector<int>{10, 20}));
    EXPECT_EQ(log->payloads[0], data);
    EXPECT_EQ(payloadInt(log->payloads[0]), 77);
    EXPECT_TRUE(log->payloads[1].empty());
}

TEST_F(ProcessTest, ProcessesAddedWhileOnePublishesStartOnTheNextUpdate) {
    auto handler = ProcessHandler::create();
    log->react = [&](int id) {
        // Without this stop, the added processes would add more processes each time they publish.
        if (id >= 100) return;
        // Enough additions to move the containers' storage.
        for (int i = 0; i < 32; ++i) {
            handler->addParallelProcess(100 + id, 0.0f);
            handler->addProcessQueue(200 + id, 0.0f);
        }
    };
    handler->addParallelProcess(1, 0.0f);
    // Is halfway through its delay when the additions arrive, so its progress has to survive the
    // growth of the list.
    handler->addParallelProcess(2, 0.25f);
    handler->addProcessQueue(3, 0.0f);
    run(*handler, 1);
    EXPECT_EQ(log->ids, (std::vector<int>{1, 3}));
    run(*handler, 1);
    const auto count = [&](int id) { return std::count(log->ids.begin(), log->ids.end(), id); };
    EXPECT_EQ(count(2), 1);
    EXPECT_EQ(count(101), 32) << "every parallel addition publishes on the next update";
    EXPECT_EQ(count(103), 32);
    // The 201 entries joined the queue behind process 3 during the first update, so the second
    // update finishes just one of the 32.
    EXPECT_EQ(count(201), 1) << "the queue finishes one per update";
}

TEST_F(ProcessTest, WithoutARegistryAProcessStillFinishes) {
    g_observers.reset();
    ProcessQueue queue;
    queue.add(1, 0.0f);
    queue.update(kDt);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
