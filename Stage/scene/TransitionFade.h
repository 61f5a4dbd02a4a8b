#pragma once

#include <cstdint>

#include "Stage/base/RefPtr.h"
#include "Stage/scene/Scene.h"

namespace stage {

class DrawList;

/// A change of scene through black: the outgoing scene fades to black over the first half, the
/// scenes swap at full black (the outgoing one exits, then the incoming one enters, and the
/// outgoing one is let go, to be freed at the end of that frame), and the incoming scene fades in
/// from black over the second half. The engine owns it while it runs.
class TransitionFade {
public:
    /// Holds a reference to each scene (to the outgoing one until the swap); `outgoing` is on
    /// stage, `incoming` is not. `seconds` > 0.
    TransitionFade(Scene* outgoing, Scene* incoming, float seconds);
    /// Starts already `darkness` (0..1) of the way to black, as when one change follows another.
    TransitionFade(Scene* outgoing, Scene* incoming, float seconds, float darkness);
    TransitionFade(const TransitionFade&) = delete;
    TransitionFade& operator=(const TransitionFade&) = delete;

    /// Advances by `dt` seconds; the first step after creation shows the start. Swaps the scenes
    /// when the fade reaches black.
    void step(float dt);
    bool isFinished() const;
    bool hasSwapped() const { return _swapped; }

    /// Before the swap, replaces the scene to come (the one given before never enters).
    void setIncoming(Scene* incoming);
    Scene* getIncoming() const { return _incoming.get(); }
    /// Null once the scenes have swapped.
    Scene* getOutgoing() const { return _outgoing.get(); }
    /// The scene drawn now: the outgoing one until the swap, then the incoming one.
    Scene* getShownScene() const;
    /// 0 (clear) to 1 (black).
    float getDarkness() const;
    /// The black cover's alpha, 0..255.
    uint8_t getOverlayOpacity() const;

    /// Draws the shown scene and the black cover over the visible area.
    void visit(DrawList& list) const;

private:
    RefPtr<Scene> _outgoing;
    RefPtr<Scene> _incoming;
    float _duration;
    float _elapsed;
    bool _firstStep = true;
    bool _swapped = false;
};

}  // namespace stage
