#pragma once

#include "Stage/actions/ActionInterval.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// Moves the target by a displacement (design points, parent space) from where it stands at start.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

protected:
    Vec2 _delta;
    Vec2 _start;
};

}  // namespace stage
