/*
 * Plays one armature as a scene node: it moves a clock through the current animation, rebuilds the
 * pose from that clock and draws one quad per visible slot. An update runs advance, which collects
 * events in a list, then applyPose, and only then calls the listener, so the listener sees the
 * pose of the new time. Bone maps stay y-downwards as in the data and are flipped only when drawn
 * or handed out. init must come first, because it sizes the pose arrays that the other methods
 * index.
 */
#include "Stage/anim/ArmatureDisplay.h"

#include <cassert>

#include "Stage/anim/BoneTransform.h"
#include "Stage/anim/PlaybackLimits.h"
#include "Stage/base/Log.h"

namespace stage {
namespace {

// The files count y downwards; the node's space counts it upwards.
constexpr AffineTransform kFlipY = AffineTransform::scaling(1.0f, -1.0f);

}  // namespace

bool ArmatureDisplay::init(std::shared_ptr<const ArmatureData> data, const ArmatureData::Armature* armature,
                           std::vector<std::vector<Picture>> pictures) {
    assert(data && armature && "ArmatureDisplay::init needs an armature of loaded data");
    assert(pictures.size() == armature->slots.size() && "one list of pictures per slot");
    // Sharing the data keeps _armature, and later _animation, valid, since both are raw pointers
    // into it.
    _data = std::move(data);
    _armature = armature;
    _pictures = std::move(pictures);
    _bonePose.resize(_armature->bones.size());
    _boneWorld.resize(_armature->bones.size());
    _slots.resize(_armature->slots.size());
    setContentSize({_armature->width, _armature->height});
    // With no animation chosen yet this gives the setup pose, so drawing and the getters work
    // before the first play.
    applyPose();
    scheduleUpdate();
    return true;
}

bool ArmatureDisplay::play(const std::string& animation, int times) {
    const ArmatureData::Animation* found = _armature->findAnimation(animation);
    if (!found) {
        STAGE_LOG(LogLevel::Error, "armature %s: no animation \"%s\"", _armature->name.c_str(),
                  animation.c_str());
        return false;
    }
    _animation = found;
    _playing = true;
    _started = false;
    // For times 3 this is 2, so two LoopComplete events come before Complete; 0 or less gives -1,
    // which advance never counts down.
    _playsLeft = times <= 0 ? -1 : times - 1;
    _time = 0;
    _nextEvent = 0;
    // Shows the first pose at once, while Start and events keyed at time 0 wait for the next
    // update.
    applyPose();
    return true;
}

const std::string& ArmatureDisplay::getLastAnimationName() const {
    static const std::string kNone;
    return _animation ? _animation->name : kNone;
}

// Reads _animation unchecked, so a play must have succeeded before this is called.
ArmatureEvent ArmatureDisplay::event(ArmatureEvent::Type type) const {
    return {type, _animation->name, {}, {}};
}

// The cursor only moves forward within a play, so a key is not reported twice; this relies on the
// keys being in time order.
void ArmatureDisplay::passEvents(double time, std::vector<ArmatureEvent>& events) {
    const auto& keyed = _animation->events;
    while (_nextEvent < keyed.size() && keyed[_nextEvent].time <= time + kEndTolerance) {
        ArmatureEvent passed = event(ArmatureEvent::Type::FrameEvent);
        passed.name = keyed[_nextEvent].name;
        passed.bone = keyed[_nextEvent].bone;
        events.push_back(std::move(passed));
        ++_nextEvent;
    }
}

// With a duration of 1 s, one more play to come and _time at 0.9, a step of 0.3 reaches 1.2: the
// remaining events and LoopComplete are reported, _time becomes 0.2, and the next round reports
// the events up to 0.2.
void ArmatureDisplay::advance(double seconds, std::vector<ArmatureEvent>& events) {
    if (!_started) {
        _started = true;
        events.push_back(event(ArmatureEvent::Type::Start));
    }
    const double duration = _animation->duration;
    _time += seconds;
    for (int loops = 1;; ++loops) {
        if (_time + kEndTolerance < duration) {
            passEvents(_time, events);
            return;
        }
        // Flushes the keys up to the end before the loop or completion event, so a long step does
        // not skip them.
        passEvents(duration, events);
        if (_playsLeft == 0) {
            // Holding the clock at the end makes applyPose sample the last pose.
            _time = duration;
            _playing = false;
            events.push_back(event(ArmatureEvent::Type::Complete));
            return;
        }
        events.push_back(event(ArmatureEvent::Type::LoopComplete));
        if (_playsLeft > 0) --_playsLeft;
        _nextEvent = 0;
        // An empty or near-empty animation loops once per update rather than for ever within one,
        // and no update plays more than kMaxLoopsPerUpdate loops.
        if (duration <= kEndTolerance || loops == kMaxLoopsPerUpdate) {
            // Whatever time is left over is dropped here, so the next play starts from its
            // beginning.
            _time = 0;
            return;
        }
        // The play may have ended up to kEndTolerance early, which would leave a slightly negative
        // time without the clamp.
        _time = std::max(0.0, _time - duration);
    }
}

void ArmatureDisplay::update(float dt) {
    if (!_playing) return;
    std::vector<ArmatureEvent> events;
    advance(dt, events);
    applyPose();
    if (!_listener) return;
    // The listener may remove this node or start another animation; keep the node alive meanwhile.
    RefPtr<ArmatureDisplay> self(this);
    // The list is local, so if the listener starts another animation, the rest of this batch still
    // arrives under the old animation's name. _listener is tested each time because a call may
    // clear it.
    for (const ArmatureEvent& happened : events) {
        if (_listener) _listener(happened);
    }
}

void ArmatureDisplay::applyPose() {
    const auto& bones = _armature->bones;
    const auto& slots = _armature->slots;
    // Starts from the setup pose each time, so the offsets and factors below do not pile up from
    // frame to frame, and whatever no timeline covers keeps its setup value.
    for (size_t i = 0; i < bones.size(); ++i) _bonePose[i] = bones[i].transform;
    for (size_t i = 0; i < slots.size(); ++i) _slots[i] = {slots[i].color, slots[i].displayIndex};
    if (_animation) {
        const float at = static_cast<float>(std::min(_time, static_cast<double>(_animation->duration)));
        for (const auto& timeline : _animation->bones) {
            ArmatureData::Transform& pose = _bonePose[timeline.bone];
            if (timeline.translate.covers(at)) {
                const Vec2 moved = timeline.translate.sample(at);
                pose.x += moved.x;
                pose.y += moved.y;
            }
            const float turn = timeline.rotate.covers(at) ? timeline.rotate.sample(at) : 0.0f;
            const float skew = timeline.skew.covers(at) ? timeline.skew.sample(at) : 0.0f;
            // A turn of 30 with a skew of 10 adds 40 to skewX and 30 to skewY.
            pose.skewX += turn + skew;
            pose.skewY += turn;
            if (timeline.scale.covers(at)) {
                const Vec2 scale = timeline.scale.sample(at);
                pose.scaleX *= scale.x;
                pose.scaleY *= scale.y;
            }
        }
        for (const auto& timeline : _animation->slots) {
            SlotPose& pose = _slots[timeline.slot];
            if (timeline.display.covers(at)) pose.displayIndex = timeline.display.sample(at);
            if (timeline.color.covers(at)) pose.color = timeline.color.sample(at);
        }
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        const ArmatureData::Transform& t = _bonePose[i];
        const AffineTransform local = boneLocalTransform(t.x, t.y, t.skewX, t.skewY, t.scaleX, t.scaleY);
        // One pass is enough because a parent comes earlier in the list, so its map is already
        // computed.
        _boneWorld[i] = bones[i].parent < 0 ? local : _boneWorld[bones[i].parent] * local;
    }
}

void ArmatureDisplay::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const auto& slots = _armature->slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotPose& pose = _slots[i];
        if (pose.displayIndex < 0 || static_cast<size_t>(pose.displayIndex) >= _pictures[i].size()) continue;
        const Picture& picture = _pictures[i][pose.displayIndex];
        if (!picture.region) continue;
        const ArmatureData::Display& display = slots[i].displays[pose.displayIndex];
        const AtlasRegion& region = *picture.region;
        // For a 100 by 40 picture with its pivot at 0.5, 0.5, the map below sends the bottom-left
        // corner to (-50, 20) and the top-left to (-50, -20).
        const float width = static_cast<float>(region.originalWidth);
        const float height = static_cast<float>(region.originalHeight);
        // Frame pixels (y upwards from the bottom-left) to the display's y-downwards space, with
        // the pivot at the display's origin.
        const AffineTransform frameToDisplay{
            1.0f, 0.0f, 0.0f, -1.0f, -display.pivot.x * width, height - display.pivot.y * height};
        const ArmatureData::Transform& t = display.transform;
        const AffineTransform placement = boneLocalTransform(t.x, t.y, t.skewX, t.skewY, t.scaleX, t.scaleY);
        // Texture coordinates are divided by the size the atlas states, which its regions are
        // counted in; the texture's own size stands in when the atlas gives none.
        const float pageWidth =
            picture.atlas->width() > 0 ? picture.atlas->width() : picture.page->getPixelsWide();
        const float pageHeight =
            picture.atlas->height() > 0 ? picture.atlas->height() : picture.page->getPixelsHigh();
        const Color4F color(tint.r / 255.0f * pose.color.r, tint.g / 255.0f * pose.color.g,
                            tint.b / 255.0f * pose.color.b, opacity * pose.color.a);
        // The maps apply from right to left: frame to display, display to bone, bone to armature,
        // the flip to y-upwards, then node to world.
        region.appendQuad(list, picture.page.get(), pageWidth, pageHeight,
                          nodeToWorld * kFlipY * _boneWorld[slots[i].bone] * placement * frameToDisplay,
                          premultipliedColor(color.toColor4B()),
                          slots[i].additive ? BlendMode::Additive : BlendMode::Premultiplied);
    }
}

AffineTransform ArmatureDisplay::getBoneTransform(const std::string& bone) const {
    const int index = _armature->findBone(bone);
    assert(index >= 0 && "the armature has no bone of that name");
    // Flipping on both sides makes input and output y-upwards: a bone at (5, 20) in the data comes
    // out at (5, -20).
    return kFlipY * _boneWorld[index] * kFlipY;
}

int ArmatureDisplay::requireSlot(const std::string& name) const {
    const int slot = _armature->findSlot(name);
    assert(slot >= 0 && "the armature has no slot of that name");
    return slot;
}

// The reference points into _slots, so its value changes with later poses; copy it to keep it.
const Color4F& ArmatureDisplay::getSlotColor(const std::string& slot) const {
    return _slots[requireSlot(slot)].color;
}

int ArmatureDisplay::getSlotDisplayIndex(const std::string& slot) const {
    return _slots[requireSlot(slot)].displayIndex;
}

}  // namespace stage
