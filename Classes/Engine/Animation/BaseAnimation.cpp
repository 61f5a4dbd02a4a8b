/*
 * Shows one armature for as long as its animation lasts. init builds the display and routes its
 * events to onArmatureEvent; a Complete event, or a play without a display, ends in finish, which
 * queues the callback and the node's removal.
 */
#include "Engine/Animation/BaseAnimation.h"

#include "Framework/Utils/GameLog.h"
#include "Stage/actions/CallFunc.h"
#include "Stage/actions/RemoveSelf.h"
#include "Stage/actions/Sequence.h"
#include "Stage/anim/ArmatureFactory.h"

BaseAnimation* BaseAnimation::create(const std::string& armatureName) {
    return stage::createObject<BaseAnimation>(armatureName);
}

bool BaseAnimation::init(const std::string& armatureName) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    _display = stage::ArmatureFactory::instance().buildArmatureDisplay(armatureName);
    if (!_display) {
        LOG_ERROR("BaseAnimation has no armature \"%s\"", armatureName.c_str());
        // Still a success, so the caller gets a node whose play can complete and release whatever
        // waits for it.
        return true;
    }
    const stage::Size box = _display->getContentSize();
    setContentSize(box);
    _display->setPosition(box.width / 2, box.height / 2);
    // Captures a raw this, which assumes that the display, a child of this node, does not outlive
    // it.
    _display->setEventListener([this](const stage::ArmatureEvent& event) { onArmatureEvent(event); });
    addChild(_display, 0, kDisplayTag);
    return true;
}

void BaseAnimation::play(const std::string& animation, int times) {
    if (!_display) {
        // Nothing to show: complete at once rather than keep a waiting screen for ever.
        LOG_ERROR("BaseAnimation::play %s without an armature: completes at once", animation.c_str());
        finish();
        return;
    }
    // Unlike a missing armature, an unknown animation name does not finish: no callback comes and
    // the node stays.
    if (_display->hasAnimation(animation)) _display->play(animation, times);
}

void BaseAnimation::setCallBack(std::function<void()> callback) {
    _callback = std::move(callback);
}

void BaseAnimation::onArmatureEvent(const stage::ArmatureEvent& event) {
    switch (event.type) {
        case stage::ArmatureEvent::Type::Complete:
            LOG_INFO("BASE ANIMATION EVENT COMPLETE");
            finish();
            break;
        case stage::ArmatureEvent::Type::FrameEvent:
            LOG_INFO("%s %s %s", stage::ArmatureEvent::typeName(event.type), event.animation.c_str(),
                     event.name.c_str());
            break;
        case stage::ArmatureEvent::Type::Start:
        case stage::ArmatureEvent::Type::LoopComplete:
            break;
    }
}

void BaseAnimation::finish() {
    // The order matters: the callback runs while the node is still in place, then the node goes.
    // The callback is read when the action runs, so one set after play returns is still called.
    runAction(stage::Sequence::create({stage::CallFunc::create([this] {
                                           if (_callback) _callback();
                                       }),
                                       stage::RemoveSelf::create()}));
}
