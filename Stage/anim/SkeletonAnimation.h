#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Stage/anim/SkeletonData.h"
#include "Stage/anim/TrackEntry.h"
#include "Stage/base/RefPtr.h"
#include "Stage/render/Texture2D.h"
#include "Stage/scene/Node.h"

namespace stage {

/// A node that plays a skeleton: its bones, the pictures of its slots in draw order, a skin, and
/// animations queued on tracks.
///
/// The skeleton's origin is the node's local origin (y upwards, angles counter-clockwise); the
/// node has no content size. Time advances by the engine's frame dt through the node's scheduled
/// update, so runs on the virtual clock repeat exactly. Each frame the pose starts from the setup
/// pose and every track's current animation is applied over it, track 0 first.
///
/// Completion notices go to the listener during the frame's update, on the main thread, once per
/// finished play: a non-looping entry completes once when it reaches its end, a looping one at the
/// end of every loop.
class SkeletonAnimation : public Node {
public:
    using CompleteListener = std::function<void(const TrackEntry& entry)>;

    /// A node for the skeleton in `jsonFile` and `atlasFile` at `scale` (> 0), or nullptr after
    /// one error line naming the file that could not be read, parsed or drawn (a page picture).
    /// Nodes made from the same files share one read of them (`SkeletonData::shared`).
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    /// Returns false (one error line) when a page picture of the atlas cannot be loaded.
    bool init(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& getData() const { return *_data; }

    /// Shows the named skin; attachments it lacks come from the skin "default". False, with one
    /// error line, when the skeleton has no such skin (the current skin stays).
    bool setSkin(const std::string& name);
    /// The current skin's name, empty for the default skin alone.
    const std::string& getSkin() const { return _skinName; }

    /// Plays `name` on `track` (>= 0) from its start at once, dropping what the track played and
    /// queued. False, with one error line, when there is no such animation (nothing changes).
    bool setAnimation(int track, const std::string& name, bool loop);
    /// Queues `name` on `track` (>= 0): it starts `delay` seconds (negative counts as 0) after the
    /// entry before it ends: a non-looping entry at its end, a looping one at the end of the loop
    /// under way once this entry is next. On a track that is empty or holds an ended entry it
    /// starts `delay` seconds from now.
    /// False, with one error line, when there is no such animation.
    bool addAnimation(int track, const std::string& name, bool loop, float delay);
    /// The entry playing on `track`, or nullptr (none yet, or waiting for a delay to pass).
    const TrackEntry* getCurrent(int track) const;

    /// Cross-fade time (seconds) from one animation to another. Kept for callers to read; changes
    /// of animation cut over at once.
    void setMix(const std::string& from, const std::string& to, float duration);
    /// 0 when none was set.
    float getMix(const std::string& from, const std::string& to) const;

    /// Replaces the completion listener; an empty function removes it.
    void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }

    /// Where the bone stands: its bone-to-node map in the current pose (the node's local space).
    /// Asserts that the bone exists.
    const AffineTransform& getBoneWorldTransform(const std::string& bone) const;
    /// The slot's colour in the current pose, before the node's tint. Asserts that the slot exists.
    const Color4F& getSlotColor(const std::string& slot) const;
    /// The attachment name the slot shows in the current pose, or nothing when it is hidden.
    const std::optional<std::string>& getSlotAttachment(const std::string& slot) const;

    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    struct Track {
        /// The entry playing, and whether it has reached the end where it holds its last pose.
        std::optional<TrackEntry> current;
        const SkeletonData::Animation* animation = nullptr;
        bool ended = false;
        std::deque<std::pair<TrackEntry, const SkeletonData::Animation*>> queue;
        /// Seconds the front of the queue has waited for its delay.
        double waited = 0;
        /// The playing entry's time kept in double, so frame-by-frame sums do not drift.
        double time = 0;
    };
    struct BonePose {
        float x, y, rotation, scaleX, scaleY;
    };
    struct SlotPose {
        Color4F color;
        std::optional<std::string> attachment;
    };

    Track& trackAt(int track);
    /// Plays `seconds` on `track`, appending the completed plays to `completed`.
    static void advance(Track& track, double seconds, std::vector<TrackEntry>& completed);
    /// Plays up to `seconds` of the current entry; on its end, leaves the time past it in `seconds`.
    static void playCurrent(Track& track, double& seconds, std::vector<TrackEntry>& completed);
    /// The animation of that name, or nullptr after one error line.
    const SkeletonData::Animation* requireAnimation(const std::string& name) const;
    /// Rebuilds the pose from the setup pose and the tracks' current entries.
    void applyPose();
    const SkeletonData::RegionAttachment* findAttachment(int slot, const std::string& name) const;
    int requireBone(const std::string& name) const;
    int requireSlot(const std::string& name) const;

    std::shared_ptr<const SkeletonData> _data;
    /// One texture per atlas page.
    std::vector<RefPtr<Texture2D>> _pages;
    const SkeletonData::Skin* _skin = nullptr;
    const SkeletonData::Skin* _defaultSkin = nullptr;
    std::string _skinName;
    std::vector<Track> _tracks;
    std::map<std::pair<std::string, std::string>, float> _mixes;
    CompleteListener _completeListener;
    std::vector<BonePose> _bones;
    std::vector<AffineTransform> _boneWorld;
    std::vector<SlotPose> _slots;
};

}  // namespace stage
