/*
 * Extends a fade-in to the target's whole subtree: the base update runs first, then a recursive
 * walk sets the descendants, a walk the fade-out shares.
 */
#include "Engine/Screen/TreeFadeIn.h"

#include <algorithm>
#include <cstdint>

#include "Engine/Screen/TreeFadeOut.h"
#include "Stage/scene/Node.h"

TreeFadeIn* TreeFadeIn::create(float duration) {
    return stage::createObject<TreeFadeIn>(duration);
}

void TreeFadeIn::update(float t) {
    FadeIn::update(t);
    // Halfway, t = 0.5 gives 127.5, which is stored as 127.
    setTreeOpacity(getTarget(), t * 255.0f);
}

stage::FiniteTimeAction* TreeFadeIn::reverse() const {
    return TreeFadeOut::create(getDuration());
}

void TreeFadeIn::setTreeOpacity(stage::Node* node, float opacity) {
    if (!node) return;
    // Eases may overshoot a little; the opacity stays within its byte.
    const auto value = static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f));
    for (stage::Node* child : node->getChildren()) {
        child->setOpacity(value);
        setTreeOpacity(child, opacity);
    }
}
