#include "Stage/actions/FadeIn.h"

#include "Stage/actions/FadeOut.h"
#include "Stage/scene/Node.h"

namespace stage {

FadeIn* FadeIn::create(float duration) {
    return createObject<FadeIn>(duration);
}

void FadeIn::startWithTarget(Node* target) {
    // The end is decided here, so subclasses and reuse always fade to full opacity.
    setEndOpacity(255);
    FadeTo::startWithTarget(target);
}

FiniteTimeAction* FadeIn::reverse() const {
    return FadeOut::create(getDuration());
}

}  // namespace stage
