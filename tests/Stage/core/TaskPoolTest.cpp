/*
 * Checks a pool that runs work on its own threads and posts the completions to a MainThreadQueue,
 * where they wait until the test empties it. Idle means that the work is done and its completions
 * are posted, not that they have run. The queue is declared before the pool in each test, so it
 * outlives the threads that post to it.
 */
#include "Stage/core/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Stage/core/MainThreadQueue.h"

namespace {

TEST(TaskPool, WorkRunsOnWorkersAndCompletionsOnTheMainThread) {
    // One worker must keep the order of the tasks; with three the completions may arrive in
    // another order, so only their number is checked.
    for (unsigned threads : {1u, 3u}) {
        stage::MainThreadQueue completions;
        stage::TaskPool pool("test", threads, completions);
        constexpr int kTasks = 50;
        std::mutex mutex;
        std::set<std::thread::id> workers;
        std::atomic<int> worked{0};
        std::vector<int> done;
        std::vector<std::thread::id> completedOn;
        for (int i = 0; i < kTasks; ++i) {
            pool.run(
                [&] {
                    // Several workers may insert at once, so the set needs the lock. The lists
                    // filled by completions need none, as those run on one thread.
                    std::lock_guard lock(mutex);
                    workers.insert(std::this_thread::get_id());
                    ++worked;
                },
                [&, i] {
                    done.push_back(i);
                    completedOn.push_back(std::this_thread::get_id());
                });
        }
        pool.waitIdle();
        EXPECT_EQ(worked.load(), kTasks);
        EXPECT_EQ(workers.count(std::this_thread::get_id()), 0u) << "no work on the main thread";
        // This is only an upper limit, because a quick worker may take tasks before another gets
        // one.
        EXPECT_LE(workers.size(), threads);
        EXPECT_TRUE(done.empty()) << "completions wait for the main thread's queue";
        EXPECT_EQ(completions.pendingCount(), static_cast<size_t>(kTasks));

        completions.runPending();
        EXPECT_EQ(done.size(), static_cast<size_t>(kTasks));
        if (threads == 1) {
            for (int i = 0; i < kTasks; ++i) EXPECT_EQ(done[i], i) << "one worker keeps the order";
        }
        for (const auto& id : completedOn) ASSERT_EQ(id, std::this_thread::get_id());
    }
}

TEST(TaskPool, WaitIdleWaitsForSlowWorkAndReturnsAtOnceWhenIdle) {
    stage::MainThreadQueue completions;
    stage::TaskPool pool("test", 2, completions);
    pool.waitIdle();  // nothing taken: must not block

    std::atomic<bool> release{false};
    std::atomic<int> finished{0};
    // Four tasks for two workers that spin until released, so waitIdle has to cover tasks not yet
    // started as well as running ones.
    for (int i = 0; i < 4; ++i) {
        pool.run([&] {
            while (!release.load()) std::this_thread::yield();
            ++finished;
        });
    }
    // The gate is opened from another thread because this one may already be blocked in waitIdle.
    std::jthread opener([&] { release = true; });
    pool.waitIdle();
    EXPECT_EQ(finished.load(), 4);
    EXPECT_EQ(completions.pendingCount(), 0u) << "an empty completion posts nothing";
}

TEST(TaskPool, DestroyingThePoolFinishesTheTasksAlreadyTaken) {
    stage::MainThreadQueue completions;
    std::atomic<int> finished{0};
    {
        stage::TaskPool pool("test", 1, completions);
        // The completion does nothing but is still a real function, so it is posted, unlike one
        // that is left out. There is no waitIdle: the destructor itself must finish the queued
        // tasks and post all 20 completions.
        for (int i = 0; i < 20; ++i) pool.run([&] { ++finished; }, [] {});
    }
    EXPECT_EQ(finished.load(), 20);
    EXPECT_EQ(completions.pendingCount(), 20u);
    completions.runPending();
}

}  // namespace
