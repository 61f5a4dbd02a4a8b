/*
 * Applies the mirrored back-in curve and reverses into a back-in ease.
 */
#include "Stage/actions/EaseBackOut.h"

#include "Stage/actions/EaseBack.h"
#include "Stage/actions/EaseBackIn.h"
#include "Stage/scene/Node.h"

namespace stage {

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return createObject<EaseBackOut>(inner);
}

float EaseBackOut::ease(float t) const {
    // At t = 0.5 this is 1 - (-0.088), about 1.088.
    return 1.0f - easeBackInCurve(1.0f - t);
}

FiniteTimeAction* EaseBackOut::reverse() const {
    auto* back = dynamic_cast<ActionInterval*>(getInnerAction()->reverse());
    return back ? EaseBackIn::create(back) : nullptr;
}

}  // namespace stage
