/*
 * Runs the base fade-out, then hands the descendants a falling opacity through TreeFadeIn's walk:
 * t = 0.25 gives 191.25, stored as 191.
 */
#include "Engine/Screen/TreeFadeOut.h"

#include "Engine/Screen/TreeFadeIn.h"
#include "Stage/scene/Node.h"

TreeFadeOut* TreeFadeOut::create(float duration) {
    return stage::createObject<TreeFadeOut>(duration);
}

void TreeFadeOut::update(float t) {
    FadeOut::update(t);
    TreeFadeIn::setTreeOpacity(getTarget(), (1.0f - t) * 255.0f);
}

stage::FiniteTimeAction* TreeFadeOut::reverse() const {
    return TreeFadeIn::create(getDuration());
}
