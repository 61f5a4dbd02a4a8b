#pragma once

#include <functional>

#include "Stage/actions/ActionInstant.h"

namespace stage {

/// Calls a function once when it runs (at its place in a sequence).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);

    void update(float t) override;

private:
    std::function<void()> _function;
};

}  // namespace stage
