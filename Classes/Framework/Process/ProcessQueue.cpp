#include "Framework/Process/ProcessQueue.h"

#include "Framework/Process/CompositeProcess.h"

void ProcessQueue::add(int id, float delay, Payload data) {
    _processes.push_back(CompositeProcess::create(id, delay, std::move(data)));
}

void ProcessQueue::update(float dt) {
    if (_processes.empty()) return;
    // A shared copy: an observer of the head may add processes while it publishes.
    const std::shared_ptr<Process> head = _processes.front();
    head->update(dt);
    if (head->isFinished()) _processes.erase(_processes.begin());
}
