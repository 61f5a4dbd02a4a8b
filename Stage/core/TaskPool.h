#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stage {

class MainThreadQueue;

/// Worker threads for slow work (decoding pictures, preloading sounds). Each task's completion is
/// posted to the main-thread queue, so game code only ever sees results on the main thread.
///
/// A web build without threads has no workers: the tasks run on the main thread, one per frame from
/// the main-thread queue, so that a burst of them never freezes the page; completions still come
/// the frame after their work, as they would from a worker.
class TaskPool {
public:
    TaskPool(std::string name, unsigned threadCount, MainThreadQueue& completions);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    /// Runs `work` on a worker, then posts `done` (may be empty) to the main thread.
    void run(std::function<void()> work, std::function<void()> done = {});
    /// Blocks until every task taken so far has run and posted its completion. For tests and for
    /// headless runs that must be reproducible.
    void waitIdle();
    /// True while a task is waiting or running (its completion is posted before it stops counting).
    bool hasWork() const;
    /// Blocks until one more task has run and posted its completion, or until `deadline` (false
    /// then). Returns true at once when no task is waiting or running. Without workers it runs the
    /// oldest task itself.
    bool waitForOne(std::chrono::steady_clock::time_point deadline);
    const std::string& name() const { return _name; }

    /// How long a thread that waits on the pool (a worker for its next task, `waitForOne` for a
    /// task to end) keeps looking before it sleeps. A chain of tasks, each asked for by the
    /// completion of the one before (the loading screen's pictures), then hands over in
    /// microseconds instead of a wake-up's tens of them; a pool left alone sleeps after it.
    static constexpr std::chrono::microseconds kLookBeforeSleeping{150};

private:
    struct Task {
        std::function<void()> work;
        std::function<void()> done;
    };
    void workerLoop();
    /// Runs the oldest task on the calling thread and posts its completion; false when none is left.
    bool runOneTask();
    /// Without workers: has the main-thread queue run one task, and come back for the next.
    void scheduleOnMainThread();

    std::string _name;
    MainThreadQueue& _completions;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Task> _tasks;
    unsigned _busy = 0;
    /// Tasks run so far; `waitForOne` waits for it to move. Written under the mutex, read without
    /// it while looking before sleeping.
    std::atomic<uint64_t> _finished{0};
    /// Tasks waiting to be taken, the same way.
    std::atomic<size_t> _waiting{0};
    std::atomic<bool> _stopping{false};
    std::vector<std::thread> _threads;
};

}  // namespace stage
