#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace stage {

/// Functions to run on the main thread after the frame's updates. Any thread may post; only the
/// main thread runs them. A function posted while the queue runs waits for the next frame, so a
/// callback that posts itself cannot stall a frame.
class MainThreadQueue {
public:
    void post(std::function<void()> function);
    /// Runs what was posted before this call, in posting order; returns how many ran.
    size_t runPending();
    /// Runs the oldest function posted, if any; false when none was waiting.
    bool runNext();
    size_t pendingCount() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
};

}  // namespace stage
