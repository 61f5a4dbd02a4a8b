#pragma once

#include "Stage/actions/FadeOut.h"

/// A fade to full transparency that also takes every descendant of its target along: at progress
/// t each descendant's own opacity is the integer part of (1 - t) x 255.
class TreeFadeOut : public stage::FadeOut {
public:
    /// `duration` in seconds, >= 0.
    static TreeFadeOut* create(float duration);

    void update(float t) override;
    /// A `TreeFadeIn` of the same duration.
    stage::FiniteTimeAction* reverse() const override;
};
