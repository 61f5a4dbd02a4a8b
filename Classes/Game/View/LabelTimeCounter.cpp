#include "Game/View/LabelTimeCounter.h"

#include <cassert>

#include "Stage/ui/Text.h"

LabelTimeCounter* LabelTimeCounter::create(float duration, int32_t end, int32_t start) {
    return stage::createObject<LabelTimeCounter>(duration, end, start);
}

bool LabelTimeCounter::init(float duration, int32_t end, int32_t start) {
    _end = end;
    _start = start;
    return ActionInterval::init(duration);
}

void LabelTimeCounter::startWithTarget(stage::Node* target) {
    ActionInterval::startWithTarget(target);
    _label = dynamic_cast<stage::Text*>(target);
    assert(_label && "LabelTimeCounter runs on a text label: run it on a stage::Text");
    // Wraps like the 32-bit sum it stands for instead of overflowing.
    _difference = static_cast<int32_t>(static_cast<uint32_t>(_end) - static_cast<uint32_t>(_start));
    show(_start);
}

void LabelTimeCounter::update(float t) {
    // Single precision, truncated towards zero, as the count has always been shown.
    show(static_cast<int32_t>(static_cast<float>(_start) + static_cast<float>(_difference) * t));
}

void LabelTimeCounter::show(int32_t value) {
    if (_label) _label->setString(_before + std::to_string(value) + _after);
}
