#include "Framework/Process/ParallelProcess.h"

#include <algorithm>

#include "Framework/Process/CompositeProcess.h"

void ParallelProcess::add(int id, float delay, Payload data) {
    _processes.push_back(CompositeProcess::create(id, delay, std::move(data)));
}

void ParallelProcess::update(float dt) {
    // A copy: observers may add processes while one publishes, which would move the list's storage.
    const auto snapshot = _processes;
    for (const auto& process : snapshot) process->update(dt);
    std::erase_if(_processes, [](const auto& process) { return process->isFinished(); });
}
