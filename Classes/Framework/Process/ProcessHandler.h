#pragma once

#include <memory>

#include "Framework/Process/ParallelProcess.h"
#include "Framework/Process/ProcessQueue.h"

/// Publishes actions after a delay on `g_observers` under event 1, from a parallel list (all
/// counting at once) and a sequential queue (one after the other). Main thread only.
class ProcessHandler {
public:
    static std::unique_ptr<ProcessHandler> create();
    virtual ~ProcessHandler() = default;

    void addParallelProcess(int id, float delay, Payload data = {});
    void addProcessQueue(int id, float delay, Payload data = {});
    /// Advances the parallel list, then the queue, by one frame of `dt` seconds.
    void update(float dt);

private:
    ProcessHandler() = default;

    ParallelProcess _parallel;
    ProcessQueue _queue;
};
