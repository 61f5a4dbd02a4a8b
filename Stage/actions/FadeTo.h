#pragma once

#include <cstdint>

#include "Stage/actions/ActionInterval.h"

namespace stage {

/// Changes the target's own opacity (0..255) to a value from the one it has at start. Each step sets
/// the integer part of the interpolated value, held within 0..255 when an ease overshoots.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    void setEndOpacity(uint8_t opacity) { _end = opacity; }

private:
    uint8_t _start = 255;
    uint8_t _end = 255;
};

}  // namespace stage
