/*
 * Stores a function and calls it from the single step of an instant action.
 */
#include "Stage/actions/CallFunc.h"

#include "Stage/scene/Node.h"

namespace stage {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createObject<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    _function = std::move(function);
    return true;
}

void CallFunc::update(float t) {
    (void)t;
    // An empty function is skipped.
    if (_function) _function();
}

}  // namespace stage
