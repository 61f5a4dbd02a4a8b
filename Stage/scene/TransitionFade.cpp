#include "Stage/scene/TransitionFade.h"

#include <algorithm>
#include <cassert>

#include "Stage/core/Engine.h"
#include "Stage/render/DrawList.h"

namespace stage {
namespace {
// Frame times summed in floats fall a hair short of round durations; see ActionInterval.
constexpr float kDurationTolerance = 1e-4f;
}  // namespace

TransitionFade::TransitionFade(Scene* outgoing, Scene* incoming, float seconds)
    : TransitionFade(outgoing, incoming, seconds, 0.0f) {}

TransitionFade::TransitionFade(Scene* outgoing, Scene* incoming, float seconds, float darkness)
    : _outgoing(outgoing),
      _incoming(incoming),
      _duration(seconds),
      _elapsed(std::clamp(darkness, 0.0f, 1.0f) * seconds * 0.5f) {
    assert(outgoing != nullptr && incoming != nullptr && seconds > 0.0f &&
           "a fade needs two scenes and a duration");
}

void TransitionFade::setIncoming(Scene* incoming) {
    assert(!_swapped && "the incoming scene is already on stage; start a new change instead");
    // The scene let go may be the caller's own; free it with the frame's other objects.
    _incoming->retain();
    _incoming->autorelease();
    _incoming = incoming;
}

void TransitionFade::step(float dt) {
    if (_firstStep) {
        _firstStep = false;
    } else {
        _elapsed += dt;
    }
    if (!_swapped && _elapsed + _duration * kDurationTolerance >= _duration * 0.5f) {
        _swapped = true;
        _outgoing->exitTree();
        _incoming->enterTree();
        // Never drawn again: freed with the frame's other objects, before the incoming scene's
        // first draw, so the two scenes' pictures are never held at once.
        _outgoing->retain();
        _outgoing->autorelease();
        _outgoing.reset();
    }
}

bool TransitionFade::isFinished() const {
    return !_firstStep && _elapsed + _duration * kDurationTolerance >= _duration;
}

Scene* TransitionFade::getShownScene() const {
    return _swapped ? _incoming.get() : _outgoing.get();
}

float TransitionFade::getDarkness() const {
    if (isFinished()) return 0.0f;
    const float half = _duration * 0.5f;
    const float darkness = _swapped ? (_duration - _elapsed) / half : _elapsed / half;
    return std::clamp(darkness, 0.0f, 1.0f);
}

uint8_t TransitionFade::getOverlayOpacity() const {
    return static_cast<uint8_t>(getDarkness() * 255.0f + 0.5f);
}

void TransitionFade::visit(DrawList& list) const {
    getShownScene()->visit(list, AffineTransform::identity());
    const uint8_t alpha = getOverlayOpacity();
    if (alpha == 0) return;
    const Rect area = Engine::instance().view().getVisibleRect();
    Vertex corners[4];
    const Vec2 points[4] = {{area.getMinX(), area.getMinY()},
                            {area.getMaxX(), area.getMinY()},
                            {area.getMaxX(), area.getMaxY()},
                            {area.getMinX(), area.getMaxY()}};
    for (int i = 0; i < 4; ++i) corners[i] = Vertex{points[i].x, points[i].y, 0, 0, 0, alpha, 0, 0};
    list.addQuad(nullptr, nullptr, BlendMode::Alpha, corners);
}

}  // namespace stage
