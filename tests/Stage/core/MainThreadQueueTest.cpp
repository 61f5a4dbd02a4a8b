/*
 * Checks the queue that carries functions from other threads to the thread that empties it.
 * Functions wait until runPending is called and then run on its caller; one posted during a run is
 * left for the next, so a function that reposts itself cannot keep a run from ending.
 */
#include "Stage/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueue, FunctionsPostedFromOtherThreadsRunOnTheCallerInPostingOrder) {
    stage::MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 1000;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    {
        // The threads are joined at the end of this block, so all 4 × 1000 posts are in before the
        // count is checked.
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    queue.post([&, t, i] {
                        // These lists need no lock, because the functions run on the one thread
                        // that calls runPending.
                        seen[t].push_back(i);
                        ranOn.push_back(std::this_thread::get_id());
                    });
                }
            });
        }
    }
    EXPECT_EQ(queue.pendingCount(), static_cast<size_t>(kThreads * kPerThread));
    queue.runPending();
    EXPECT_EQ(queue.pendingCount(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        // The posters may interleave, so order is checked only within each thread's own list.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    for (const auto& id : ranOn) ASSERT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadQueue, FunctionPostedWhileTheQueueRunsWaitsForTheNextRun) {
    stage::MainThreadQueue queue;
    std::vector<int> ran;
    std::function<void()> repost = [&] {
        ran.push_back(static_cast<int>(ran.size()));
        queue.post(repost);
    };
    queue.post(repost);
    queue.post([&] { ran.push_back(-1); });
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<int>{0, -1}));
    EXPECT_EQ(queue.pendingCount(), 1u);
    queue.runPending();
    // The reposted function writes the size of the list: 0 on its first run and 2 on its second,
    // after 0 and -1.
    EXPECT_EQ(ran, (std::vector<int>{0, -1, 2}));
}

}  // namespace
