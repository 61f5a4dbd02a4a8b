/*
 * Forwards additions and updates to the parallel list and the queue.
 */
#include "Framework/Process/ProcessHandler.h"

std::unique_ptr<ProcessHandler> ProcessHandler::create() { return std::unique_ptr<ProcessHandler>(new ProcessHandler()); }

void ProcessHandler::addParallelProcess(int id, float delay, Payload data) { _parallel.add(id, delay, std::move(data)); }

void ProcessHandler::addProcessQueue(int id, float delay, Payload data) { _queue.add(id, delay, std::move(data)); }

void ProcessHandler::update(float dt) {
    // An action queued by an observer during this pass starts counting this frame if the queue was
    // empty.
    _parallel.update(dt);
    _queue.update(dt);
}
