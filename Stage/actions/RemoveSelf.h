#pragma once

#include "Stage/actions/ActionInstant.h"

namespace stage {

/// Removes the target from its parent, stopping its actions (this one and the group it is in
/// included). The target lives on until the end of the frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }

    void update(float t) override;
};

}  // namespace stage
