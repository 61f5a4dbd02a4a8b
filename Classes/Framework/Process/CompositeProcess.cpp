/*
 * Gathers frame time until the delay is reached, then marks itself finished and publishes its
 * action.
 */
#include "Framework/Process/CompositeProcess.h"

#include "Framework/Message/Subject.h"

namespace {
// The registry event under which finished processes publish their action.
constexpr int kProcessActionEvent = 1;
}  // namespace

std::shared_ptr<CompositeProcess> CompositeProcess::create(int id, float delay, Payload data) {
    return std::shared_ptr<CompositeProcess>(new CompositeProcess(delay, BaseAction::create(id, std::move(data))));
}

CompositeProcess::CompositeProcess(float delay, std::shared_ptr<BaseAction> action)
    : _delay(delay), _action(std::move(action)) {}

void CompositeProcess::update(float dt) {
    _elapsed += dt;
    // Reaching the delay exactly counts as due: with a delay of 1 and dt 0.5, the second update
    // publishes.
    if (_delay > _elapsed) return;
    _finished = true;
    if (g_observers) g_observers->notify(kProcessActionEvent, _action->getId(), _action->getData());
}
