/*
 * Applies the back-in curve and reverses into a back-out ease.
 */
#include "Stage/actions/EaseBackIn.h"

#include "Stage/actions/EaseBack.h"
#include "Stage/actions/EaseBackOut.h"
#include "Stage/scene/Node.h"

namespace stage {

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return createObject<EaseBackIn>(inner);
}

float EaseBackIn::ease(float t) const {
    // At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088.
    return easeBackInCurve(t);
}

FiniteTimeAction* EaseBackIn::reverse() const {
    auto* back = dynamic_cast<ActionInterval*>(getInnerAction()->reverse());
    return back ? EaseBackOut::create(back) : nullptr;
}

}  // namespace stage
