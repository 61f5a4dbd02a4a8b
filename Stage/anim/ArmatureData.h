#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Stage/anim/KeyframeTrack.h"
#include "Stage/math/Color4F.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// The armatures of one armature skeleton data file (the accepted subset is described in
/// Stage/anim/README.md). Immutable once loaded; the factory keeps it, display nodes share it.
///
/// Units as in the file: lengths in design points (times the load scale), y downwards, angles in
/// degrees clockwise on screen, times converted from frames to seconds.
class ArmatureData {
public:
    /// A local placement: scale, then skew (`skewX` turns the y axis, `skewY` the x axis;
    /// equal values are a plain rotation), then the move.
    struct Transform {
        float x = 0, y = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1;
    };

    struct Bone {
        std::string name;
        /// Index of the parent bone (always earlier in the list), or -1 for a root.
        int parent = -1;
        Transform transform;
    };

    /// One picture a slot can show.
    struct Display {
        /// The picture's name in the texture atlas data; empty for a kind of display that is not
        /// drawn (only images are).
        std::string image;
        Transform transform;
        /// The point of the picture placed at the display's position: 0..1 of its size from its
        /// top-left corner.
        Vec2 pivot{0.5f, 0.5f};
    };

    struct Slot {
        std::string name;
        int bone = 0;
        /// The display shown in the setup pose; -1 for none.
        int displayIndex = 0;
        /// Colour multipliers (the file's percentages / 100).
        Color4F color;
        bool additive = false;
        /// From the armature's first skin.
        std::vector<Display> displays;
    };

    struct BoneTimeline {
        int bone = 0;
        /// Added to the bone's position.
        KeyframeTrack<Vec2> translate;
        /// Added to both skews (a rotation), degrees.
        KeyframeTrack<float> rotate;
        /// Added to the x skew only, degrees.
        KeyframeTrack<float> skew;
        /// Multiplies the bone's scale.
        KeyframeTrack<Vec2> scale;
    };

    struct SlotTimeline {
        int slot = 0;
        /// The display index from each key (-1 hides); always stepped.
        KeyframeTrack<int> display;
        /// Replaces the slot's colour multipliers.
        KeyframeTrack<Color4F> color;
    };

    struct FrameEvent {
        /// Seconds from the start of the animation.
        float time = 0;
        std::string name;
        /// The bone the event names, or empty.
        std::string bone;
    };

    struct Animation {
        std::string name;
        /// Seconds (the file's frames / frame rate).
        float duration = 0;
        /// Plays the file asks for (0 = forever); the display's `play` chooses its own.
        int playTimes = 1;
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
        /// In time order.
        std::vector<FrameEvent> events;
    };

    struct Armature {
        std::string name;
        /// Frames per second of the armature's animations.
        float frameRate = 24;
        /// The box the file gives for the armature ("aabb" width and height, scaled); zero when
        /// it gives none.
        float width = 0, height = 0;
        std::vector<Bone> bones;
        /// In draw order, back to front.
        std::vector<Slot> slots;
        std::vector<Animation> animations;

        int findBone(const std::string& name) const;
        int findSlot(const std::string& name) const;
        const Animation* findAnimation(const std::string& name) const;
    };

    /// Loads `file` (a name the search paths resolve) with every length scaled by `scale` (> 0).
    /// Nothing after one error line naming the file when it is missing or malformed or holds no
    /// armature.
    static std::shared_ptr<const ArmatureData> load(const std::string& file, float scale);

    /// The file's "name".
    const std::string& name() const { return _name; }
    /// In file order; never empty.
    const std::vector<Armature>& armatures() const { return _armatures; }
    /// nullptr when there is none of that name.
    const Armature* findArmature(const std::string& name) const;

private:
    friend class ArmatureJsonReader;
    ArmatureData() = default;

    std::string _name;
    std::vector<Armature> _armatures;
};

}  // namespace stage
