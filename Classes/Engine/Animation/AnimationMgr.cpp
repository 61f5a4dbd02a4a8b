/*
 * Lets callers build armature nodes from short keys. Registration loads the skeleton and atlas
 * through the shared factory and keeps only the armature's name; building looks that name up and
 * hands it to BaseAnimation, so a key has to be registered before its node is built.
 */
#include "Engine/Animation/AnimationMgr.h"

#include "Framework/Utils/GameLog.h"
#include "Stage/anim/ArmatureFactory.h"

std::unique_ptr<AnimationMgr> g_animationMgr;

void AnimationMgr::preLoadAnimations(std::span<const Entry> entries) {
    for (const Entry& entry : entries) {
        addAnimation(std::string(entry[0]), std::string(entry[1]), std::string(entry[2]));
    }
}

void AnimationMgr::addAnimation(const std::string& key, const std::string& skeletonFile,
                                const std::string& atlasFile) {
    // An empty name stands for "not registered" here.
    if (!getArmatureName(key).empty()) return;
    LOG_INFO("_key %s - %s - %s", key.c_str(), skeletonFile.c_str(), atlasFile.c_str());
    stage::ArmatureFactory& factory = stage::ArmatureFactory::instance();
    const stage::ArmatureData* data = factory.loadDragonBonesData(skeletonFile, "", 1.0f);
    const stage::ArmatureAtlas* atlas = factory.loadTextureAtlasData(atlasFile, "");
    if (!data || !atlas) {
        LOG_ERROR("animation %s is not registered: its files could not be loaded", key.c_str());
        return;
    }
    // Later armatures in the same file get no key.
    _armatures.emplace_back(key, data->armatures().front().name);
}

std::string AnimationMgr::getArmatureName(const std::string& key) const {
    for (const auto& [registered, armature] : _armatures) {
        if (registered == key) return armature;
    }
    return {};
}

BaseAnimation* AnimationMgr::buildArmatureNode(const std::string& key) const {
    // An unknown key is not stopped here: create receives an empty name.
    return BaseAnimation::create(getArmatureName(key));
}
