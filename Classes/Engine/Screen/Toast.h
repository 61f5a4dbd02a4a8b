#pragma once

#include <string>

#include "Stage/scene/Layer.h"

/// A short message on a translucent rounded panel: it fades in over 0.3 s, stays `duration`
/// seconds, fades out over 0.3 s and removes itself. At most one is on stage: a child of the
/// running scene with tag 200 at local z 200, which the next toast replaces. Main thread only.
class Toast : public stage::Layer {
public:
    static constexpr int kToastTag = 200;
    static constexpr int kToastZOrder = 200;
    static constexpr float kFadeSeconds = 0.3f;
    /// Where `makeToast(text, duration, place)` puts the toast.
    static constexpr int kPlaceBottom = 1;
    static constexpr int kPlaceTop = 2;

    /// Centred across the window, 100 points from the bottom (`place` 1) or the top (2), or in the
    /// middle (any other value). See the next overload.
    static Toast* makeToast(const std::string& text, float duration, int place);
    /// Replaces the toast on stage with a new one whose panel is centred at (x, y) (design
    /// points). Returns it (the running scene owns it), or nullptr, adding nothing, when it cannot
    /// be made or no scene runs.
    static Toast* makeToast(const std::string& text, float duration, float x, float y);
    /// Removes the toast on stage, if any.
    static void removeToast();

    /// A toast of `text` that lives 0.3 s + `duration` + 0.3 s once on stage; nullptr when its
    /// font does not open.
    static Toast* create(const std::string& text, float duration);
    bool init(const std::string& text, float duration);
};
