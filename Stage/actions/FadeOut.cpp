/*
 * Fades to 0 and reverses into a fade-in, which ends at 255 whatever opacity this one started
 * from.
 */
#include "Stage/actions/FadeOut.h"

#include "Stage/actions/FadeIn.h"
#include "Stage/scene/Node.h"

namespace stage {

FadeOut* FadeOut::create(float duration) {
    return createObject<FadeOut>(duration);
}

void FadeOut::startWithTarget(Node* target) {
    setEndOpacity(0);
    FadeTo::startWithTarget(target);
}

FiniteTimeAction* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

}  // namespace stage
