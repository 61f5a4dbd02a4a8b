#pragma once

#include <functional>

#include "Stage/math/Color3B.h"
#include "Stage/scene/LayerColor.h"

/// A dimmed full-screen backdrop behind a popup: a solid colour over the visible area that claims
/// and swallows every touch reaching it, so nothing beneath it can be touched, and reports a tap
/// (a touch lifted after beginning on it) to its callback. Its opacity cascades to its children.
class ModalLayer : public stage::LayerColor {
public:
    /// Black at `opacity` (0..255; the integer part is taken). nullptr when it cannot be made.
    static ModalLayer* create(float opacity);
    /// `colour` at `opacity`.
    static ModalLayer* create(const stage::Color3B& colour, float opacity);
    static ModalLayer* create(uint8_t r, uint8_t g, uint8_t b, float opacity);

    virtual bool init(float opacity);
    bool init(const stage::Color3B& colour, float opacity);

    /// Replaces the tap callback; an empty one makes taps do nothing (the default).
    void setCallback(std::function<void()> callback) { tapCallback = std::move(callback); }

    /// Fades the backdrop out over 0.3 s (eased out) and then removes it from its parent.
    void enterTransition();
    /// Fades the backdrop in over 0.3 s (eased in), then removes its parent from the grandparent and
    /// itself from its parent.
    void exitTransition();

private:
    std::function<void()> tapCallback;
};
