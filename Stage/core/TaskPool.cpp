#include "Stage/core/TaskPool.h"

#include <algorithm>

#include "Stage/core/MainThreadQueue.h"

// The browser's main thread must never wait, and a web build without threads has no other one.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define STAGE_TASKS_ON_MAIN_THREAD 1
#else
#define STAGE_TASKS_ON_MAIN_THREAD 0
#endif

namespace stage {
namespace {

/// Looks at `ready` until it holds or `until`, letting other threads run meanwhile; whether it held.
template <typename Ready>
bool lookBeforeSleeping(std::chrono::steady_clock::time_point until, Ready ready) {
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TaskPool::TaskPool(std::string name, unsigned threadCount, MainThreadQueue& completions)
    : _name(std::move(name)), _completions(completions) {
    if (STAGE_TASKS_ON_MAIN_THREAD) return;
    for (unsigned i = 0; i < threadCount; ++i) _threads.emplace_back([this] { workerLoop(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock, so that a worker between its check and its sleep cannot miss the
        // notice.
        _stopping = true;
    }
    _wake.notify_all();
    // Workers empty the queue before they leave, so this blocks until the remaining tasks have
    // run.
    for (auto& thread : _threads) thread.join();
}

void TaskPool::run(std::function<void()> work, std::function<void()> done) {
    bool first = false;
    {
        std::lock_guard lock(_mutex);
        first = _tasks.empty();
        _tasks.push_back({std::move(work), std::move(done)});
        _waiting = _tasks.size();
    }
    if (!STAGE_TASKS_ON_MAIN_THREAD) {
        _wake.notify_one();
    } else if (first) {
        scheduleOnMainThread();
    }
}

void TaskPool::waitIdle() {
    if (STAGE_TASKS_ON_MAIN_THREAD) {
        while (runOneTask()) {
        }
        return;
    }
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _tasks.empty() && _busy == 0; });
}

bool TaskPool::hasWork() const {
    std::lock_guard lock(_mutex);
    return !_tasks.empty() || _busy != 0;
}

bool TaskPool::waitForOne(std::chrono::steady_clock::time_point deadline) {
    if (STAGE_TASKS_ON_MAIN_THREAD) {
        runOneTask();
        return true;
    }
    uint64_t seen = 0;
    {
        std::lock_guard lock(_mutex);
        if (_tasks.empty() && _busy == 0) return true;
        seen = _finished;
    }
    const auto lookUntil = std::min(deadline, std::chrono::steady_clock::now() + kLookBeforeSleeping);
    if (lookBeforeSleeping(lookUntil, [this, seen] { return _finished != seen; })) return true;
    std::unique_lock lock(_mutex);
    return _idle.wait_until(lock, deadline, [this, seen] { return _finished != seen; });
}

void TaskPool::scheduleOnMainThread() {
    _completions.post([this] {
        // None left when waitIdle has run them all meanwhile.
        if (!runOneTask()) return;
        {
            std::lock_guard lock(_mutex);
            if (_tasks.empty()) return;
        }
        // Posted anew instead of looping: `runPending` has already taken its batch, so the next
        // task waits for the next call.
        scheduleOnMainThread();
    });
}

bool TaskPool::runOneTask() {
    Task task;
    {
        std::lock_guard lock(_mutex);
        if (_tasks.empty()) return false;
        task = std::move(_tasks.front());
        _tasks.pop_front();
        _waiting = _tasks.size();
        ++_busy;
    }
    if (task.work) task.work();
    if (task.done) _completions.post(std::move(task.done));
    {
        std::lock_guard lock(_mutex);
        --_busy;
        ++_finished;
    }
    _idle.notify_all();
    return true;
}

void TaskPool::workerLoop() {
    for (;;) {
        // Right after a task, its completion often asks for the next one at once.
        lookBeforeSleeping(std::chrono::steady_clock::now() + kLookBeforeSleeping,
                           [this] { return _waiting != 0 || _stopping; });
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            // Finish what was taken before stopping: a dropped task would leave its caller waiting.
            if (_tasks.empty()) return;
        }
        runOneTask();
    }
}

}  // namespace stage
