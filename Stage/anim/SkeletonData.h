#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Stage/anim/KeyframeTrack.h"
#include "Stage/anim/TextureAtlas.h"
#include "Stage/math/Color4F.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// A skeleton of the skeletal player, read from a JSON skeleton file and a text atlas (the
/// accepted subset is described in Stage/anim/README.md). Immutable once loaded; the nodes that
/// play it share it.
///
/// Units: lengths in design points (file values times the load scale), angles in degrees
/// counter-clockwise, y upwards, times in seconds.
class SkeletonData {
public:
    struct Bone {
        std::string name;
        /// Index of the parent bone (always earlier in the list), or -1 for a root.
        int parent = -1;
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };

    struct Slot {
        std::string name;
        int bone = 0;
        Color4F color;
        /// The attachment shown in the setup pose; empty for none.
        std::string attachment;
        bool additive = false;
    };

    /// A picture placed in its bone's space, centred on (x, y).
    struct RegionAttachment {
        /// Index into `atlas().regions()`.
        int region = 0;
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        /// The drawn size of the whole (untrimmed) region picture.
        float width = 0, height = 0;
        Color4F color;
    };

    struct Skin {
        std::string name;
        /// By slot index, then attachment name.
        std::map<std::pair<int, std::string>, RegionAttachment> attachments;
    };

    struct BoneTimeline {
        int bone = 0;
        /// Added to the setup position (points).
        KeyframeTrack<Vec2> translate;
        /// Added to the setup rotation (degrees).
        KeyframeTrack<float> rotate;
        /// Multiplies the setup scale.
        KeyframeTrack<Vec2> scale;
    };

    struct SlotTimeline {
        int slot = 0;
        /// Replaces the slot's colour, alpha included.
        KeyframeTrack<Color4F> color;
        /// Replaces the slot's alpha only (applied after `color`).
        KeyframeTrack<float> alpha;
        /// The attachment name shown from each key; nothing hides the slot. Always stepped.
        KeyframeTrack<std::optional<std::string>> attachment;
    };

    struct Animation {
        std::string name;
        /// Time of the last key of any timeline, seconds.
        float duration = 0;
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
    };

    /// Loads `jsonFile` and `atlasFile` (names the search paths resolve) with every length scaled
    /// by `scale` (> 0). Nothing after one error line naming the file when a file is missing or
    /// malformed, or an attachment names a region the atlas lacks.
    static std::shared_ptr<const SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile,
                                                    float scale);
    /// `load`, kept for the next call with the same names and scale until the search paths change,
    /// so an effect made again and again (one per hard drop) reads and parses its files once. A
    /// failed load is not kept. Main thread only.
    static std::shared_ptr<const SkeletonData> shared(const std::string& jsonFile,
                                                      const std::string& atlasFile, float scale);

    const std::vector<Bone>& bones() const { return _bones; }
    /// In setup draw order, back to front.
    const std::vector<Slot>& slots() const { return _slots; }
    const std::vector<Skin>& skins() const { return _skins; }
    const std::vector<Animation>& animations() const { return _animations; }
    const TextureAtlas& atlas() const { return _atlas; }

    /// -1 when there is none of that name.
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    /// nullptr when there is none of that name.
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;

private:
    friend class SkeletonJsonReader;
    explicit SkeletonData(TextureAtlas atlas) : _atlas(std::move(atlas)) {}

    TextureAtlas _atlas;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<Skin> _skins;
    std::vector<Animation> _animations;
};

}  // namespace stage
