#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Stage/anim/ArmatureAtlas.h"
#include "Stage/anim/ArmatureData.h"
#include "Stage/anim/ArmatureEvent.h"
#include "Stage/base/RefPtr.h"
#include "Stage/render/Texture2D.h"
#include "Stage/scene/Node.h"

namespace stage {

/// A node that plays one armature: its bones, the displays of its slots in draw order, and one
/// animation at a time, a given number of times. Built by `ArmatureFactory`.
///
/// The armature's origin is the node's local origin. The files count y downwards and angles
/// clockwise; the node turns that into its own y-upwards space, so the picture looks as authored.
/// Its content size is the armature's box from the file. Time advances by the engine's frame dt
/// through the node's scheduled update; events reach the listener during that update.
class ArmatureDisplay : public Node {
public:
    using EventListener = std::function<void(const ArmatureEvent& event)>;

    /// A picture a display draws, resolved by the factory.
    struct Picture {
        std::shared_ptr<const ArmatureAtlas> atlas;
        const AtlasRegion* region = nullptr;
        RefPtr<Texture2D> page;
    };

    /// `pictures` holds, per slot, one entry per display of that slot (an empty `region` for a
    /// display that draws nothing).
    bool init(std::shared_ptr<const ArmatureData> data, const ArmatureData::Armature* armature,
              std::vector<std::vector<Picture>> pictures);

    const std::string& getArmatureName() const { return _armature->name; }
    bool hasAnimation(const std::string& name) const { return _armature->findAnimation(name) != nullptr; }

    /// Plays `animation` from its start `times` times (0 = for ever), replacing what played.
    /// False, with one error line, when the armature has no such animation (nothing changes).
    bool play(const std::string& animation, int times);
    /// Stops where it is; no event follows.
    void stop() { _playing = false; }
    bool isPlaying() const { return _playing; }
    /// The animation last played, or empty.
    const std::string& getLastAnimationName() const;

    /// Replaces the listener; an empty function removes it.
    void setEventListener(EventListener listener) { _listener = std::move(listener); }

    /// The bone's bone-to-node map in the current pose, in the node's y-upwards space. Asserts
    /// that the bone exists.
    AffineTransform getBoneTransform(const std::string& bone) const;
    /// The slot's colour multipliers and display index (-1 hidden) in the current pose. Assert
    /// that the slot exists.
    const Color4F& getSlotColor(const std::string& slot) const;
    int getSlotDisplayIndex(const std::string& slot) const;

    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    struct SlotPose {
        Color4F color;
        int displayIndex = -1;
    };

    /// Plays `seconds`, appending what happened to `events`.
    void advance(double seconds, std::vector<ArmatureEvent>& events);
    /// Reports the frame events from the cursor up to `time` seconds of the current play.
    void passEvents(double time, std::vector<ArmatureEvent>& events);
    void applyPose();
    ArmatureEvent event(ArmatureEvent::Type type) const;
    int requireSlot(const std::string& name) const;

    std::shared_ptr<const ArmatureData> _data;
    const ArmatureData::Armature* _armature = nullptr;
    std::vector<std::vector<Picture>> _pictures;
    EventListener _listener;

    const ArmatureData::Animation* _animation = nullptr;
    bool _playing = false;
    bool _started = false;
    /// Plays still to come after the current one; negative for ever.
    int _playsLeft = 0;
    /// Seconds into the current play.
    double _time = 0;
    /// The next frame event of the current play to report.
    size_t _nextEvent = 0;

    /// Bone-to-armature maps, y downwards.
    std::vector<ArmatureData::Transform> _bonePose;
    std::vector<AffineTransform> _boneWorld;
    std::vector<SlotPose> _slots;
};

}  // namespace stage
