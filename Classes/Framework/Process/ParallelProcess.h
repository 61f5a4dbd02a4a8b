#pragma once

#include <memory>
#include <vector>

#include "Framework/Message/Payload.h"
#include "Framework/Process/Process.h"

/// Processes that all count down at once; every one that finishes in an update publishes in it,
/// in adding order.
class ParallelProcess {
public:
    /// Appends a process that publishes `id` and `data` after `delay` seconds. One added while the
    /// list updates starts counting on the next update.
    void add(int id, float delay, Payload data = {});
    void update(float dt);
    bool empty() const { return _processes.empty(); }

private:
    std::vector<std::shared_ptr<Process>> _processes;
};
