#pragma once

#include <functional>
#include <string>

#include "Stage/anim/ArmatureDisplay.h"
#include "Stage/scene/Node.h"

/// A node that plays one armature and, when an animation of it completes, calls its callback and
/// removes itself.
///
/// Its anchor is its middle and its content size the armature's box, with the armature's origin
/// at the box's centre: placing the node places the armature's origin.
class BaseAnimation : public stage::Node {
public:
    /// Tag of the armature display child.
    static constexpr int kDisplayTag = 100;

    /// A node for the armature of that name, from the data the shared armature factory holds.
    /// Without such an armature the node has no display (one error line); playing it then
    /// completes at once, so a screen waiting for it goes on.
    static BaseAnimation* create(const std::string& armatureName);
    bool init(const std::string& armatureName);

    /// Plays `animation` `times` times (0 = for ever) when the armature has it; otherwise nothing.
    void play(const std::string& animation, int times);
    /// Replaces the completion callback.
    void setCallBack(std::function<void()> callback);

    /// The armature display (child with tag 100), or nullptr.
    stage::ArmatureDisplay* getDisplay() const { return _display; }

private:
    void onArmatureEvent(const stage::ArmatureEvent& event);
    /// Calls the callback and removes the node, on the next action step.
    void finish();

    stage::ArmatureDisplay* _display = nullptr;
    std::function<void()> _callback;
};
