/*
 * Collects functions under one mutex and calls them outside it, so a running function may itself
 * post without deadlocking.
 */
#include "Stage/core/MainThreadQueue.h"

namespace stage {

void MainThreadQueue::post(std::function<void()> function) {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(function));
}

size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Leaves `_pending` empty: whatever the batch posts lands there and waits for a later
        // call.
        batch.swap(_pending);
    }
    for (auto& function : batch) function();
    return batch.size();
}

bool MainThreadQueue::runNext() {
    std::function<void()> function;
    {
        std::lock_guard lock(_mutex);
        if (_pending.empty()) return false;
        // Taken out before it runs, so a function that calls `runNext` itself gets the one after
        // it.
        function = std::move(_pending.front());
        _pending.erase(_pending.begin());
    }
    function();
    return true;
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

}  // namespace stage
