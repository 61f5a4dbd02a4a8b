#pragma once

#include <functional>
#include <string>

#include "Stage/anim/SkeletonAnimation.h"
#include "Stage/scene/Node.h"

/// A node that plays one skeletal effect and then removes itself: 0.01 s after its first
/// animation completes, right after the completion callback has run.
///
/// When the skeleton cannot be made (a missing or broken file), the node logs an error, ignores
/// the forwarding calls, and still reports completion on the first frame it is on stage, so a
/// screen that waits for the effect goes on.
class Spine2D : public stage::Node {
public:
    /// A new node playing nothing yet; `scale` (> 0) multiplies the skeleton's lengths.
    static Spine2D* create(const std::string& json, const std::string& atlas, float scale);
    virtual bool init(const std::string& json, const std::string& atlas, float scale);

    void setSkin(const std::string& name);
    void setAnimation(int track, const std::string& name, bool loop);
    /// Queues `name` on `track`, `delay` seconds after the previous entry ends.
    void addAnimation(int track, const std::string& name, bool loop, float delay);
    /// Seconds of cross-fade from one animation to another (kept by the skeleton).
    void setMix(const std::string& from, const std::string& to, float duration);
    /// Tints the skeleton.
    void setColor(const stage::Color3B& color) override;
    /// Replaces the completion callback.
    void setCompleteListener(std::function<void()> callback);

    /// The skeleton's completion notice: runs the callback, then removes the node 0.01 s later.
    void compileAnimation(const stage::TrackEntry& entry);

    /// The skeleton node (a child), or nullptr when it could not be made.
    stage::SkeletonAnimation* getSkeleton() const { return _skeleton; }

    void update(float dt) override;

private:
    stage::SkeletonAnimation* _skeleton = nullptr;
    std::function<void()> _completeCallback;
};
