/*
 * Turns parsed steps into live input. `deliver` passes each step at once to the event dispatcher,
 * the key bindings or the clock; a button step first becomes a touch, aimed at the screen that is
 * top-most at that moment. Nothing is queued and `step.frame` is not waited for, so the caller
 * must choose the moment of each call.
 */
#include "app/ScriptPlayer.h"

#include <chrono>
#include <iostream>

#include "Engine/Screen/BaseLayer.h"
#include "Engine/Layer/LayerMgr.h"
#include "Stage/core/Engine.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/ui/Button.h"

namespace {

/// The finger of scripted button taps.
constexpr int kFinger = 0;

}  // namespace

BaseLayer* ScriptPlayer::topScreen() {
    BaseLayer* screen = g_layerMgr->getMainLayer();
    if (!screen) return nullptr;
    BaseLayer* top = screen;
    // Looks at direct children only and lets a later popup replace an earlier one, so the last in
    // child order wins. Type and tag must both match.
    for (stage::Node* child : screen->getChildren()) {
        if (auto* popup = dynamic_cast<BaseLayer*>(child); popup && child->getTag() == LayerMgr::kPopupTag)
            top = popup;
    }
    return top;
}

bool ScriptPlayer::deliver(const ScriptStep& step) {
    stage::EventDispatcher& dispatcher = stage::Engine::instance().eventDispatcher();
    const stage::Vec2 at(step.x, step.y);
    switch (step.kind) {
        case ScriptStep::Kind::Touch:
            if (step.phase == ScriptStep::Phase::Began) dispatcher.dispatchTouchBegan(step.finger, at);
            if (step.phase == ScriptStep::Phase::Moved) dispatcher.dispatchTouchMoved(step.finger, at);
            if (step.phase == ScriptStep::Phase::Ended) dispatcher.dispatchTouchEnded(step.finger, at);
            if (step.phase == ScriptStep::Phase::Cancelled)
                dispatcher.dispatchTouchCancelled(step.finger, at);
            return true;
        case ScriptStep::Kind::TimeStep:
            _clock.setFrameStep(std::chrono::nanoseconds(step.stepNanos));
            return true;
        case ScriptStep::Kind::Back:
            // Back is sent as a release alone, without a press before it.
            dispatcher.dispatchKeyReleased(stage::KeyCode::Back);
            return true;
        case ScriptStep::Kind::Key:
            if (step.down) {
                _keys.keyDown(step.key);
            } else {
                _keys.keyUp(step.key);
            }
            return true;
        case ScriptStep::Kind::Button:
            return tapButton(step);
    }
    return true;
}

bool ScriptPlayer::tapButton(const ScriptStep& step) {
    BaseLayer* screen = topScreen();
    stage::Button* button = screen ? screen->getButton(step.tag) : nullptr;
    if (!button) {
        std::cerr << "vantor: script line " << step.line << ": frame " << step.frame << ": no button tagged "
                  << step.tag << " on the top-most screen\n";
        return false;
    }
    const stage::Size size = button->getContentSize();
    // The size is in the button's own coordinates, while touches are sent in world space: a 200 by
    // 80 button is touched where its local point (100, 40) lies.
    const stage::Vec2 centre = button->convertToWorldSpace(stage::Vec2(size.width / 2, size.height / 2));
    stage::EventDispatcher& dispatcher = stage::Engine::instance().eventDispatcher();
    // Both halves of the tap go out in one call at one point, so no frame runs between them.
    dispatcher.dispatchTouchBegan(kFinger, centre);
    dispatcher.dispatchTouchEnded(kFinger, centre);
    return true;
}
