#pragma once

#include <memory>
#include <vector>

#include "Framework/Message/Payload.h"
#include "Framework/Process/Process.h"

/// Processes one after the other: only the head counts down, so each delay starts when the
/// process before it has finished, and at most one finishes per update.
class ProcessQueue {
public:
    /// Appends a process that publishes `id` and `data` `delay` seconds after it becomes the head.
    void add(int id, float delay, Payload data = {});
    void update(float dt);
    bool empty() const { return _processes.empty(); }

private:
    std::vector<std::shared_ptr<Process>> _processes;
};
