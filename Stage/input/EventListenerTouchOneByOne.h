#pragma once

#include <functional>

#include "Stage/input/EventListener.h"
#include "Stage/input/Touch.h"

namespace stage {

/// Touch callbacks, one touch at a time. `onTouchBegan` returns true to claim the touch: only a
/// claimant hears its moves, its end and its cancellation. A swallowing claimant keeps the touch
/// from every listener behind it. Callbacks left empty are skipped (an empty began claims nothing).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;

    /// Off by default.
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

private:
    bool _swallowTouches = false;
};

}  // namespace stage
