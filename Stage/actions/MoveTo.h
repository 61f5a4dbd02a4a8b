#pragma once

#include "Stage/actions/MoveBy.h"

namespace stage {

/// Moves the target to a position (design points, parent space) from where it stands at start.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    /// An absolute move has no reverse.
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    Vec2 _end;
};

}  // namespace stage
