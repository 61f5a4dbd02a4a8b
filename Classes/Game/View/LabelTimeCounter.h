#pragma once

#include <cstdint>
#include <string>

#include "Stage/actions/ActionInterval.h"

namespace stage {
class Text;
}

/// A timed action that counts the number a text label shows from a start value to an end value:
/// at progress t the label shows before + (start + (end - start) * t, truncated) + after. The score
/// text counts up with it. Run it on a text label (`stage::Text`).
class LabelTimeCounter : public stage::ActionInterval {
public:
    /// Counts from `start` to `end` over `duration` seconds (>= 0), with empty texts around.
    static LabelTimeCounter* create(float duration, int32_t end, int32_t start);
    bool init(float duration, int32_t end, int32_t start);

    /// Text shown in front of the number.
    void setBeforeText(const std::string& text) { _before = text; }
    /// Text shown after the number.
    void setAfterText(const std::string& text) { _after = text; }

    void startWithTarget(stage::Node* target) override;
    void update(float t) override;

private:
    void show(int32_t value);

    stage::Text* _label = nullptr;
    std::string _before;
    std::string _after;
    int32_t _end = 0;
    int32_t _start = 0;
    int32_t _difference = 0;
};
