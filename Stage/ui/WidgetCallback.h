#pragma once

#include <functional>
#include <memory>

#include "Stage/base/RefPtr.h"

namespace stage {

/// The event callback a widget keeps: one function of the sender and an event type. The same
/// function object is called each time, so one that keeps a count keeps it; while it runs, it and
/// the sender are held, so it may replace itself or remove the sender.
template <typename Event>
class WidgetCallback {
public:
    using Function = std::function<void(Ref* sender, Event type)>;

    /// Replaces the function; an empty one removes it.
    void set(Function function) {
        _function = function ? std::make_shared<Function>(std::move(function)) : nullptr;
    }
    void call(Ref* sender, Event type) const {
        if (!_function) return;
        std::shared_ptr<Function> function = _function;
        RefPtr<Ref> keepAlive(sender);
        (*function)(sender, type);
    }

private:
    std::shared_ptr<Function> _function;
};

}  // namespace stage
