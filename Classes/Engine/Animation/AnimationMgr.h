#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Animation/BaseAnimation.h"

/// The registry of armature animations by short key: it loads each armature's data files once,
/// through the shared armature factory, and builds armature nodes by key.
class AnimationMgr {
public:
    /// One entry: key, armature skeleton data file, texture atlas data file.
    using Entry = std::array<std::string_view, 3>;

    /// `addAnimation` for each entry, in order.
    void preLoadAnimations(std::span<const Entry> entries);
    /// Loads the two files and registers the first armature they hold under `key`. A key that is
    /// registered already keeps its armature and nothing is loaded; files that cannot be loaded
    /// register nothing (one error line).
    void addAnimation(const std::string& key, const std::string& skeletonFile, const std::string& atlasFile);
    /// The armature name registered for `key`, or an empty string.
    std::string getArmatureName(const std::string& key) const;
    /// `BaseAnimation::create(getArmatureName(key))`.
    BaseAnimation* buildArmatureNode(const std::string& key) const;

private:
    /// (key, armature name), in registration order; keys are unique.
    std::vector<std::pair<std::string, std::string>> _armatures;
};

/// The process-wide registry, created at start.
extern std::unique_ptr<AnimationMgr> g_animationMgr;
