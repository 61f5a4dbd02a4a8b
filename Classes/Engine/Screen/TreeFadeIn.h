#pragma once

#include "Stage/actions/FadeIn.h"

namespace stage {
class Node;
}

/// A fade to full opacity that also lifts every descendant of its target along with it: at
/// progress t each descendant's own opacity is the integer part of t x 255. Screens fade in a whole
/// layout with it; with cascading opacity on, the root's fade and each descendant's multiply.
class TreeFadeIn : public stage::FadeIn {
public:
    /// `duration` in seconds, >= 0.
    static TreeFadeIn* create(float duration);

    void update(float t) override;
    /// A `TreeFadeOut` of the same duration.
    stage::FiniteTimeAction* reverse() const override;

    /// Sets the own opacity of every descendant of `node` (not `node` itself) to `opacity`.
    static void setTreeOpacity(stage::Node* node, float opacity);
};
