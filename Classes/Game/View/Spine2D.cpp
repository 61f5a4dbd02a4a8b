#include "Game/View/Spine2D.h"

#include "Framework/Utils/GameLog.h"
#include "Stage/actions/DelayTime.h"
#include "Stage/actions/RemoveSelf.h"
#include "Stage/actions/Sequence.h"

Spine2D* Spine2D::create(const std::string& json, const std::string& atlas, float scale) {
    return stage::createObject<Spine2D>(json, atlas, scale);
}

bool Spine2D::init(const std::string& json, const std::string& atlas, float scale) {
    if (!Node::init()) return false;
    _skeleton = stage::SkeletonAnimation::createWithJsonFile(json, atlas, scale);
    if (!_skeleton) {
        // Screens wait for an effect to complete before the game goes on; a missing effect must
        // not hold them for ever, so it completes on its first frame instead (see update).
        LOG_ERROR("Spine2D::init cannot make the skeleton of %s and %s; it completes at once", json.c_str(),
                  atlas.c_str());
        scheduleUpdate();
        return true;
    }
    _skeleton->setPosition(0, 0);
    _skeleton->setCompleteListener([this](const stage::TrackEntry& entry) { compileAnimation(entry); });
    addChild(_skeleton);
    LOG_INFO("Spine2D::init");
    return true;
}

void Spine2D::update(float dt) {
    (void)dt;
    // Only scheduled without a skeleton: report completion once, as a played effect would.
    unscheduleUpdate();
    compileAnimation(stage::TrackEntry{});
}

void Spine2D::setSkin(const std::string& name) {
    if (!_skeleton) return;
    LOG_INFO("Spine2D::setSkin");
    _skeleton->setSkin(name);
}

void Spine2D::setAnimation(int track, const std::string& name, bool loop) {
    if (!_skeleton) return;
    LOG_INFO("Spine2D::setAnimation");
    _skeleton->setAnimation(track, name, loop);
}

void Spine2D::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!_skeleton) return;
    LOG_INFO("Spine2D::addAnimation");
    _skeleton->addAnimation(track, name, loop, delay);
}

void Spine2D::setMix(const std::string& from, const std::string& to, float duration) {
    if (_skeleton) _skeleton->setMix(from, to, duration);
}

void Spine2D::setColor(const stage::Color3B& color) {
    if (_skeleton) _skeleton->setColor(color);
}

void Spine2D::setCompleteListener(std::function<void()> callback) {
    // Kept even without a skeleton: its stand-in completion calls it.
    if (_skeleton) LOG_INFO("Spine2D::setCompleteListener");
    _completeCallback = std::move(callback);
}

void Spine2D::compileAnimation(const stage::TrackEntry& entry) {
    (void)entry;
    if (_completeCallback) _completeCallback();
    runAction(stage::Sequence::create({stage::DelayTime::create(0.01f), stage::RemoveSelf::create()}));
}
