/*
 * Holds the clock and the queue as function-local statics, each built on first use, so other code
 * can reach them whatever the order of start-up.
 */
#include "Stage/core/MainThread.h"

#include "Stage/core/MainThreadQueue.h"
#include "Stage/core/SteadyClock.h"

namespace stage {
namespace {

std::unique_ptr<Clock>& clockSlot() {
    static std::unique_ptr<Clock> clock = std::make_unique<SteadyClock>();
    return clock;
}

}  // namespace

Clock& MainThread::clock() {
    return *clockSlot();
}

MainThreadQueue& MainThread::queue() {
    static MainThreadQueue queue;
    return queue;
}

// Destroys the previous clock at once, so a reference taken earlier from `clock()` must not be
// used after this.
void MainThread::setClock(std::unique_ptr<Clock> clock) {
    clockSlot() = clock ? std::move(clock) : std::make_unique<SteadyClock>();
}

}  // namespace stage
