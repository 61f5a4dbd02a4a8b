#include "Stage/actions/RotateTo.h"

#include <cmath>

#include "Stage/scene/Node.h"

namespace stage {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createObject<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    _end = degrees;
    return RotateBy::init(duration, 0.0f);
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // The difference folded into -180..180, so 350 -> 10 turns 20 degrees, not 340.
    float delta = std::fmod(_end - _start, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    _delta = delta;
}

void RotateTo::update(float t) {
    // Land on the exact angle asked for, not on the folded equivalent.
    if (t >= 1.0f) {
        getTarget()->setRotation(_end);
        return;
    }
    RotateBy::update(t);
}

}  // namespace stage
