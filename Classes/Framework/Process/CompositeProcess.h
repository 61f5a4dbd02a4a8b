#pragma once

#include <memory>

#include "Framework/Process/BaseAction.h"
#include "Framework/Process/Process.h"

/// A process that, once `delay` seconds have gathered, publishes its action's id and payload on
/// `g_observers` under event 1 (a delay of 0 or less publishes on the first update). Its container
/// removes it in the same update, so it publishes once.
class CompositeProcess : public Process {
public:
    static std::shared_ptr<CompositeProcess> create(int id, float delay, Payload data = {});

    void update(float dt) override;

private:
    CompositeProcess(float delay, std::shared_ptr<BaseAction> action);

    float _elapsed = 0.0f;  // seconds
    float _delay;           // seconds
    std::shared_ptr<BaseAction> _action;
};
