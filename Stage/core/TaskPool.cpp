#include "Stage/core/TaskPool.h"

#include "Stage/core/MainThreadQueue.h"

namespace stage {

TaskPool::TaskPool(std::string name, unsigned threadCount, MainThreadQueue& completions)
    : _name(std::move(name)), _completions(completions) {
    for (unsigned i = 0; i < threadCount; ++i) _threads.emplace_back([this] { workerLoop(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
}

void TaskPool::run(std::function<void()> work, std::function<void()> done) {
    {
        std::lock_guard lock(_mutex);
        _tasks.push_back({std::move(work), std::move(done)});
    }
    _wake.notify_one();
}

void TaskPool::waitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _tasks.empty() && _busy == 0; });
}

void TaskPool::workerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            // Finish what was taken before stopping: a dropped task would leave its caller waiting.
            if (_tasks.empty()) return;
            task = std::move(_tasks.front());
            _tasks.pop_front();
            ++_busy;
        }
        if (task.work) task.work();
        if (task.done) _completions.post(std::move(task.done));
        {
            std::lock_guard lock(_mutex);
            --_busy;
        }
        _idle.notify_all();
    }
}

}  // namespace stage
