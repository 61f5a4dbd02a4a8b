/*
 * Builds a full-screen colour layer that takes touches away from what lies beneath it and plays
 * its own removal. The create overloads lead to one init, which sets the colour, the touch
 * listener and the size in turn. The tap callback is read at each tap, so it can be set or
 * replaced after creation. Both transitions end by taking the layer off the stage, so neither
 * leaves a backdrop to reuse.
 */
#include "Engine/Screen/ModalLayer.h"

#include <algorithm>

#include "Stage/actions/CallFunc.h"
#include "Stage/actions/EaseIn.h"
#include "Stage/actions/EaseOut.h"
#include "Stage/actions/FadeIn.h"
#include "Stage/actions/FadeOut.h"
#include "Stage/actions/RemoveSelf.h"
#include "Stage/actions/Sequence.h"
#include "Stage/core/Engine.h"
#include "Stage/input/EventListenerTouchOneByOne.h"

namespace {

constexpr float kTransitionSeconds = 0.3f;
constexpr float kTransitionEaseRate = 0.2f;

}  // namespace

ModalLayer* ModalLayer::create(float opacity) {
    return stage::createObject<ModalLayer>(opacity);
}

ModalLayer* ModalLayer::create(const stage::Color3B& colour, float opacity) {
    return stage::createObject<ModalLayer>(colour, opacity);
}

ModalLayer* ModalLayer::create(uint8_t r, uint8_t g, uint8_t b, float opacity) {
    return create(stage::Color3B(r, g, b), opacity);
}

bool ModalLayer::init(float opacity) {
    return init(stage::Color3B::black(), opacity);
}

bool ModalLayer::init(const stage::Color3B& colour, float opacity) {
    // Clamped before the cast because converting an out-of-range float to a byte is undefined: 300
    // becomes 255, -5 becomes 0 and 127.9 becomes 127.
    const auto alpha = static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f));
    if (!LayerColor::init(stage::Color4B(colour, alpha))) return false;
    setCascadeOpacityEnabled(true);

    stage::EventListenerTouchOneByOne* listener = stage::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Every touch is claimed, wherever it begins, so nothing beneath the backdrop hears it.
    listener->onTouchBegan = [](const stage::Touch&) { return true; };
    listener->onTouchEnded = [this](const stage::Touch&) {
        // With no callback set the tap is still swallowed; calling an empty std::function would
        // throw.
        if (tapCallback) tapCallback();
    };
    stage::Engine::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    setContentSize(stage::Engine::instance().view().getVisibleSize());
    return true;
}

void ModalLayer::enterTransition() {
    runAction(stage::Sequence::create(
        {stage::EaseOut::create(stage::FadeOut::create(kTransitionSeconds), kTransitionEaseRate),
         stage::RemoveSelf::create()}));
}

void ModalLayer::exitTransition() {
    runAction(stage::Sequence::create(
        {stage::EaseIn::create(stage::FadeIn::create(kTransitionSeconds), kTransitionEaseRate),
         stage::CallFunc::create([this] {
             if (stage::Node* parent = getParent()) parent->removeFromParent();
             removeFromParent();
         })}));
}
