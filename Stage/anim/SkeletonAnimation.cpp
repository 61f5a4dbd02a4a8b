/*
 * Plays shared, read-only skeleton data on a scene node. Each update moves every track forward,
 * collects the plays that finished, rebuilds the whole pose, and only then tells the listener.
 * Drawing reads the stored pose and does no timing of its own, so code that changes what a track
 * plays must rebuild the pose afterwards, as setting and queuing do. The pose arrays run parallel
 * to the data's bones and slots and are sized once in init, which must succeed before the node is
 * used.
 */
#include "Stage/anim/SkeletonAnimation.h"

#include <cassert>
#include <cmath>

#include "Stage/anim/BoneTransform.h"
#include "Stage/anim/PlaybackLimits.h"
#include "Stage/base/Log.h"
#include "Stage/render/TextureCache.h"

namespace stage {

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale) {
    auto data = SkeletonData::shared(jsonFile, atlasFile, scale);
    if (!data) return nullptr;
    return createObject<SkeletonAnimation>(std::move(data));
}

// Loads the textures first, so a missing picture returns before updates are scheduled. The pose is
// built once here so that a draw or a getter before the first update already finds the setup pose.
bool SkeletonAnimation::init(std::shared_ptr<const SkeletonData> data) {
    assert(data && "SkeletonAnimation::init needs loaded skeleton data");
    _data = std::move(data);
    const TextureAtlas& atlas = _data->atlas();
    for (const TextureAtlas::Page& page : atlas.pages()) {
        Texture2D* texture = TextureCache::instance().addImage(atlas.folder() + page.name);
        if (!texture) {
            STAGE_LOG(LogLevel::Error, "skeleton: cannot load the page picture %s%s", atlas.folder().c_str(),
                      page.name.c_str());
            return false;
        }
        _pages.emplace_back(texture);
    }
    _defaultSkin = _data->findSkin("default");
    _bones.resize(_data->bones().size());
    _boneWorld.resize(_data->bones().size());
    _slots.resize(_data->slots().size());
    applyPose();
    scheduleUpdate();
    return true;
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    const SkeletonData::Skin* skin = _data->findSkin(name);
    if (!skin) {
        STAGE_LOG(LogLevel::Error, "skeleton: no skin \"%s\"", name.c_str());
        return false;
    }
    // Needs no new pose: slots hold attachment names, and draw looks them up in the skin each
    // time. The pointer leads into _data, which this node keeps alive.
    _skin = skin;
    _skinName = name;
    return true;
}

const SkeletonData::Animation* SkeletonAnimation::requireAnimation(const std::string& name) const {
    const SkeletonData::Animation* animation = _data->findAnimation(name);
    if (!animation) STAGE_LOG(LogLevel::Error, "skeleton: no animation \"%s\"", name.c_str());
    return animation;
}

// Grows the list up to the wanted index, so asking for track 3 first also creates empty tracks 0
// to 2. Growing may move the tracks, so references and pointers taken earlier no longer hold.
SkeletonAnimation::Track& SkeletonAnimation::trackAt(int track) {
    assert(track >= 0 && "track indexes start at 0");
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(track + 1);
    return _tracks[track];
}

// The name is looked up before the track is touched, so a failure leaves even the number of tracks
// alone. The entries dropped here send no completion notice.
bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonData::Animation* animation = requireAnimation(name);
    if (!animation) return false;
    Track& entries = trackAt(track);
    entries = Track();
    entries.current = TrackEntry{track, name, loop, 0.0f, 0.0f, animation->duration};
    entries.animation = animation;
    applyPose();
    return true;
}

// Only appends while an entry is still playing. Otherwise a step of zero seconds is run, which
// starts the front entry if its delay is within the tolerance and adds nothing to the time waited
// if it is not.
bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonData::Animation* animation = requireAnimation(name);
    if (!animation) return false;
    Track& entries = trackAt(track);
    entries.queue.emplace_back(
        TrackEntry{track, name, loop, std::max(delay, 0.0f), 0.0f, animation->duration}, animation);
    // Nothing plays yet: a queued entry without a delay starts now, as if set.
    if (!entries.current || entries.ended) {
        std::vector<TrackEntry> none;
        advance(entries, 0.0, none);
        applyPose();
    }
    return true;
}

// An entry that has ended is still returned until the next one replaces it.
const TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
    const Track& entries = _tracks[track];
    return entries.current ? &*entries.current : nullptr;
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    _mixes[{from, to}] = duration;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    auto found = _mixes.find({from, to});
    return found == _mixes.end() ? 0.0f : found->second;
}

// Adds the step to the track's running time, which is not wrapped at loop ends, and counts loops
// by dividing it by the duration. With a duration of 0.5, a time of 0.9 and a step of 0.2, the
// count goes from 1 to 2, so one play completes at 1.0. If an entry is queued, the track stops at
// 1.0 and hands 0.1 back for it.
void SkeletonAnimation::playCurrent(Track& track, double& seconds, std::vector<TrackEntry>& completed) {
    TrackEntry& entry = *track.current;
    const double duration = entry.duration;
    const double before = track.time;
    track.time += seconds;
    seconds = 0;
    auto complete = [&](double at) {
        TrackEntry done = entry;
        done.time = static_cast<float>(at);
        completed.push_back(done);
    };
    auto end = [&](double at) {
        seconds = std::max(0.0, track.time - at);
        track.time = at;
        track.ended = true;
    };
    if (entry.loop && duration > kEndTolerance) {
        // Both counts add the same tolerance, so a loop counted while the time was just short of
        // its end is not counted again in the next step.
        const double loopsBefore = std::floor((before + kEndTolerance) / duration);
        double loopsNow = std::floor((track.time + kEndTolerance) / duration);
        if (loopsNow - loopsBefore > kMaxLoopsPerUpdate) {
            // Too short for this step: play the bounded number of loops and drop the rest of it.
            loopsNow = loopsBefore + kMaxLoopsPerUpdate;
            // With a duration of 0.01 and a step of 0.5 from the start, 50 loops shrink to 16 and
            // the time is set back to 0.16.
            track.time = loopsNow * duration;
        }
        for (double loop = loopsBefore + 1; loop <= loopsNow; ++loop) complete(loop * duration);
        // A looping entry gives way to the next one at the end of a loop.
        if (loopsNow > loopsBefore && !track.queue.empty()) end(loopsNow * duration);
    } else if (entry.loop) {
        // An empty or near-empty looping animation completes once per step, or gives way at once.
        complete(0);
        if (!track.queue.empty()) end(0);
    } else if (track.time + kEndTolerance >= duration) {
        complete(duration);
        end(duration);
    }
    entry.time = static_cast<float>(track.time);
}

// Alternates between playing and waiting, so one step can run through several short entries. Each
// round either returns or takes one entry off the queue, so the loop ends.
void SkeletonAnimation::advance(Track& track, double seconds, std::vector<TrackEntry>& completed) {
    for (;;) {
        if (track.current && !track.ended) {
            playCurrent(track, seconds, completed);
            if (!track.ended) return;
        }
        if (track.queue.empty()) return;
        // With a delay of 0.5, of which 0.45 has been waited, a step of 0.1 spends 0.05 on the
        // wait and plays the new entry for the other 0.05.
        const double wait = track.queue.front().first.delay - track.waited;
        if (seconds + kEndTolerance < wait) {
            track.waited += seconds;
            return;
        }
        seconds = std::max(0.0, seconds - wait);
        track.current = track.queue.front().first;
        track.animation = track.queue.front().second;
        track.queue.pop_front();
        track.waited = 0;
        track.time = 0;
        track.ended = false;
    }
}

void SkeletonAnimation::update(float dt) {
    // Completed plays are gathered as copies and reported after the loop, because a listener that
    // sets an animation could resize _tracks while it is being walked.
    std::vector<TrackEntry> completed;
    for (Track& track : _tracks) advance(track, dt, completed);
    applyPose();
    if (!_completeListener) return;
    // The listener may remove this node or change its tracks; keep the node alive meanwhile.
    RefPtr<SkeletonAnimation> self(this);
    for (const TrackEntry& entry : completed) {
        // Tested for each notice, since an earlier one may have removed the listener and calling
        // an empty std::function throws.
        if (_completeListener) _completeListener(entry);
    }
}

// Timeline values are combined with the setup pose, not with the result of lower tracks, so where
// two tracks drive the same value the higher one replaces it.
void SkeletonAnimation::applyPose() {
    const auto& bones = _data->bones();
    const auto& slots = _data->slots();
    for (size_t i = 0; i < bones.size(); ++i) {
        _bones[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scaleX, bones[i].scaleY};
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        _slots[i].color = slots[i].color;
        _slots[i].attachment =
            slots[i].attachment.empty() ? std::nullopt : std::optional<std::string>(slots[i].attachment);
    }
    for (const Track& track : _tracks) {
        if (!track.current) continue;
        const TrackEntry& entry = *track.current;
        const double duration = entry.duration;
        double time = track.time;
        // An ended entry is held at its full duration; for a looping one the remainder would fall
        // back to 0 and show the first pose. The duration test below keeps fmod from a zero
        // divisor, which gives NaN.
        if (track.ended)
            time = duration;
        else if (entry.loop && duration > 0)
            time = std::fmod(time, duration);
        else
            time = std::min(time, duration);
        const float at = static_cast<float>(time);
        // A timeline has no say before its first key: the setup pose holds until then.
        for (const auto& timeline : track.animation->bones) {
            BonePose& pose = _bones[timeline.bone];
            const SkeletonData::Bone& setup = bones[timeline.bone];
            if (timeline.translate.covers(at)) {
                const Vec2 moved = timeline.translate.sample(at);
                // Translation adds to the setup: 10 with a key of 5 gives 15. Scale below
                // multiplies: 2 with a key of 1.5 gives 3.
                pose.x = setup.x + moved.x;
                pose.y = setup.y + moved.y;
            }
            if (timeline.rotate.covers(at)) pose.rotation = setup.rotation + timeline.rotate.sample(at);
            if (timeline.scale.covers(at)) {
                const Vec2 scale = timeline.scale.sample(at);
                pose.scaleX = setup.scaleX * scale.x;
                pose.scaleY = setup.scaleY * scale.y;
            }
        }
        for (const auto& timeline : track.animation->slots) {
            SlotPose& pose = _slots[timeline.slot];
            if (timeline.color.covers(at)) pose.color = timeline.color.sample(at);
            // Must follow the colour, which overwrites alpha as well.
            if (timeline.alpha.covers(at)) pose.color.a = timeline.alpha.sample(at);
            if (timeline.attachment.covers(at)) pose.attachment = timeline.attachment.sample(at);
        }
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        const BonePose& pose = _bones[i];
        const AffineTransform local =
            boneLocalTransform(pose.x, pose.y, pose.rotation, pose.rotation, pose.scaleX, pose.scaleY);
        // The parent's entry is already final here, because the reader accepts only parents listed
        // before their children.
        _boneWorld[i] = bones[i].parent < 0 ? local : _boneWorld[bones[i].parent] * local;
    }
}

// The current skin is asked first, so its attachment wins over one with the same slot and name in
// the default skin.
const SkeletonData::RegionAttachment* SkeletonAnimation::findAttachment(int slot,
                                                                        const std::string& name) const {
    for (const SkeletonData::Skin* skin : {_skin, _defaultSkin}) {
        if (!skin) continue;
        auto found = skin->attachments.find({slot, name});
        if (found != skin->attachments.end()) return &found->second;
    }
    return nullptr;
}

// Slots are drawn in data order, so later ones cover earlier ones. A slot is passed over when it
// is hidden or when neither skin has its attachment.
void SkeletonAnimation::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const TextureAtlas& atlas = _data->atlas();
    const auto& slots = _data->slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotPose& pose = _slots[i];
        if (!pose.attachment) continue;
        const SkeletonData::RegionAttachment* attachment =
            findAttachment(static_cast<int>(i), *pose.attachment);
        if (!attachment) continue;
        const AtlasRegion& region = atlas.regions()[attachment->region];
        const TextureAtlas::Page& page = atlas.pages()[region.page];
        const Texture2D* texture = _pages[region.page].get();
        const float pageWidth = page.width > 0 ? page.width : texture->getPixelsWide();
        const float pageHeight = page.height > 0 ? page.height : texture->getPixelsHigh();
        // At least 1, so that placement does not divide by zero. At attachment scale 1, a frame
        // 100 wide shown 50 wide is shifted by -50 to centre it, then scaled by 0.5, and so spans
        // -25 to 25.
        const float frameWidth = std::max(region.originalWidth, 1);
        const float frameHeight = std::max(region.originalHeight, 1);
        // The region's whole frame is stretched over the attachment's size, centred on its position.
        const AffineTransform placement =
            boneLocalTransform(attachment->x, attachment->y, attachment->rotation, attachment->rotation,
                               attachment->scaleX * attachment->width / frameWidth,
                               attachment->scaleY * attachment->height / frameHeight) *
            AffineTransform::translation(-frameWidth / 2, -frameHeight / 2);
        const Color4F color(tint.r / 255.0f * pose.color.r * attachment->color.r,
                            tint.g / 255.0f * pose.color.g * attachment->color.g,
                            tint.b / 255.0f * pose.color.b * attachment->color.b,
                            opacity * pose.color.a * attachment->color.a);
        // The transforms apply from right to left: frame to bone, bone to node, node to world.
        region.appendQuad(list, texture, pageWidth, pageHeight,
                          nodeToWorld * _boneWorld[slots[i].bone] * placement,
                          premultipliedColor(color.toColor4B()),
                          slots[i].additive ? BlendMode::Additive : BlendMode::Premultiplied);
    }
}

int SkeletonAnimation::requireBone(const std::string& name) const {
    const int bone = _data->findBone(name);
    assert(bone >= 0 && "the skeleton has no bone of that name");
    return bone;
}

int SkeletonAnimation::requireSlot(const std::string& name) const {
    const int slot = _data->findSlot(name);
    assert(slot >= 0 && "the skeleton has no slot of that name");
    return slot;
}

const AffineTransform& SkeletonAnimation::getBoneWorldTransform(const std::string& bone) const {
    return _boneWorld[requireBone(bone)];
}

const Color4F& SkeletonAnimation::getSlotColor(const std::string& slot) const {
    return _slots[requireSlot(slot)].color;
}

// This is the name the pose holds; draw still shows nothing if neither skin has it.
const std::optional<std::string>& SkeletonAnimation::getSlotAttachment(const std::string& slot) const {
    return _slots[requireSlot(slot)].attachment;
}

}  // namespace stage
