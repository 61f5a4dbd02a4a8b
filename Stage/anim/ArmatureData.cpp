#include "Stage/anim/ArmatureData.h"

#include <algorithm>
#include <cstdarg>

#include "Stage/anim/AnimFile.h"
#include "Stage/base/Log.h"

namespace stage {

/// Reads one armature JSON document into an ArmatureData; the first fault ends the reading with
/// one error line naming the file.
class ArmatureJsonReader {
public:
    ArmatureJsonReader(ArmatureData& data, const std::string& file, float scale)
        : _data(data), _file(file), _scale(scale) {}

    bool read(const rapidjson::Value& root) {
        _data._name = anim_file::string(root, "name");
        const Value* armatures = anim_file::array(root, "armature");
        if (!armatures || armatures->Empty()) return fail("no \"armature\" list");
        const float fileFrameRate = anim_file::number(root, "frameRate", 24);
        for (const Value& item : armatures->GetArray()) {
            ArmatureData::Armature armature;
            armature.name = anim_file::string(item, "name");
            if (armature.name.empty()) return fail("an armature without a name");
            armature.frameRate = anim_file::number(item, "frameRate", fileFrameRate);
            if (armature.frameRate <= 0) {
                return fail("armature \"%s\" has no positive frame rate", armature.name.c_str());
            }
            if (const Value* box = anim_file::object(item, "aabb")) {
                armature.width = anim_file::number(*box, "width", 0) * _scale;
                armature.height = anim_file::number(*box, "height", 0) * _scale;
            }
            if (!readBones(item, armature) || !readSlots(item, armature) || !readSkin(item, armature) ||
                !readAnimations(item, armature)) {
                return false;
            }
            _data._armatures.push_back(std::move(armature));
        }
        return true;
    }

private:
    using Value = rapidjson::Value;

    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        const std::string reason = Log::vformat(format, args);
        va_end(args);
        STAGE_LOG(LogLevel::Error, "armature: %s: %s", _file.c_str(), reason.c_str());
        return false;
    }

    ArmatureData::Transform readTransform(const Value& item) const {
        ArmatureData::Transform transform;
        const Value* values = anim_file::object(item, "transform");
        if (!values) return transform;
        transform.x = anim_file::number(*values, "x", 0) * _scale;
        transform.y = anim_file::number(*values, "y", 0) * _scale;
        transform.skewX = anim_file::number(*values, "skX", 0);
        transform.skewY = anim_file::number(*values, "skY", 0);
        transform.scaleX = anim_file::number(*values, "scX", 1);
        transform.scaleY = anim_file::number(*values, "scY", 1);
        return transform;
    }

    /// Colour multipliers from percentages; offsets ("aO", "rO", ...) are not played.
    static Color4F readColorTransform(const Value& values) {
        return {anim_file::number(values, "rM", 100) / 100.0f, anim_file::number(values, "gM", 100) / 100.0f,
                anim_file::number(values, "bM", 100) / 100.0f, anim_file::number(values, "aM", 100) / 100.0f};
    }

    bool readBones(const Value& item, ArmatureData::Armature& armature) {
        const Value* bones = anim_file::array(item, "bone");
        if (!bones) return fail("armature \"%s\" has no \"bone\" list", armature.name.c_str());
        for (const Value& entry : bones->GetArray()) {
            ArmatureData::Bone bone;
            bone.name = anim_file::string(entry, "name");
            if (bone.name.empty()) return fail("a bone of \"%s\" without a name", armature.name.c_str());
            const std::string parent = anim_file::string(entry, "parent");
            if (!parent.empty()) {
                bone.parent = armature.findBone(parent);
                if (bone.parent < 0) {
                    return fail("bone \"%s\" names an unknown parent \"%s\"", bone.name.c_str(),
                                parent.c_str());
                }
            }
            bone.transform = readTransform(entry);
            armature.bones.push_back(bone);
        }
        return true;
    }

    bool readSlots(const Value& item, ArmatureData::Armature& armature) {
        const Value* slots = anim_file::array(item, "slot");
        if (!slots) return true;
        for (const Value& entry : slots->GetArray()) {
            ArmatureData::Slot slot;
            slot.name = anim_file::string(entry, "name");
            if (slot.name.empty()) return fail("a slot of \"%s\" without a name", armature.name.c_str());
            const std::string bone = anim_file::string(entry, "parent");
            slot.bone = armature.findBone(bone);
            if (slot.bone < 0)
                return fail("slot \"%s\" names an unknown bone \"%s\"", slot.name.c_str(), bone.c_str());
            slot.displayIndex = static_cast<int>(anim_file::number(entry, "displayIndex", 0));
            if (const Value* color = anim_file::object(entry, "color"))
                slot.color = readColorTransform(*color);
            slot.additive = anim_file::string(entry, "blendMode") == "add";
            armature.slots.push_back(slot);
        }
        return true;
    }

    bool readSkin(const Value& item, ArmatureData::Armature& armature) {
        // One look per armature: the first skin dresses the slots.
        const Value* skins = anim_file::array(item, "skin");
        if (!skins || skins->Empty()) return true;
        const Value* slots = anim_file::array((*skins)[0], "slot");
        if (!slots) return true;
        for (const Value& entry : slots->GetArray()) {
            const std::string name = anim_file::string(entry, "name");
            const int slot = armature.findSlot(name);
            if (slot < 0)
                return fail("the skin of \"%s\" names an unknown slot \"%s\"", armature.name.c_str(),
                            name.c_str());
            const Value* displays = anim_file::array(entry, "display");
            if (!displays) continue;
            for (const Value& value : displays->GetArray()) {
                ArmatureData::Display display;
                // Other kinds (armature, mesh, bounding box) keep their place in the list but draw nothing.
                if (anim_file::string(value, "type", "image") == "image") {
                    display.image = anim_file::string(value, "path", anim_file::string(value, "name"));
                }
                display.transform = readTransform(value);
                if (const Value* pivot = anim_file::object(value, "pivot")) {
                    display.pivot = {anim_file::number(*pivot, "x", 0.5f),
                                     anim_file::number(*pivot, "y", 0.5f)};
                }
                armature.slots[slot].displays.push_back(display);
            }
        }
        return true;
    }

    /// Reads the frames of `list` into `track`: each frame lasts its "duration" (frames); a frame
    /// with "tweenEasing" or "curve" blends straight into the next, any other holds its value.
    template <typename V, typename ValueOf>
    bool readFrames(const Value& item, const char* key, KeyframeTrack<V>& track, float frameRate,
                    ValueOf valueOf) {
        const Value* frames = anim_file::array(item, key);
        if (!frames) return true;
        float frame = 0;
        for (const Value& entry : frames->GetArray()) {
            if (!entry.IsObject()) return fail("a frame of \"%s\" is not an object", key);
            const bool tweens = (entry.HasMember("tweenEasing") && entry["tweenEasing"].IsNumber()) ||
                                entry.HasMember("curve");
            track.add(frame / frameRate, valueOf(entry), tweens ? KeyCurve::Linear : KeyCurve::Stepped);
            const float duration = anim_file::number(entry, "duration", 1);
            if (duration < 0) return fail("a frame of \"%s\" has a negative duration", key);
            frame += duration;
        }
        return true;
    }

    bool readAnimations(const Value& item, ArmatureData::Armature& armature) {
        const Value* animations = anim_file::array(item, "animation");
        if (!animations) return true;
        const float rate = armature.frameRate;
        for (const Value& entry : animations->GetArray()) {
            ArmatureData::Animation animation;
            animation.name = anim_file::string(entry, "name");
            if (animation.name.empty())
                return fail("an animation of \"%s\" without a name", armature.name.c_str());
            animation.duration = anim_file::number(entry, "duration", 0) / rate;
            animation.playTimes = static_cast<int>(anim_file::number(entry, "playTimes", 1));
            if (!readBoneTimelines(entry, armature, rate, animation) ||
                !readSlotTimelines(entry, armature, rate, animation) || !readEvents(entry, rate, animation)) {
                return false;
            }
            armature.animations.push_back(std::move(animation));
        }
        return true;
    }

    bool readBoneTimelines(const Value& entry, const ArmatureData::Armature& armature, float rate,
                           ArmatureData::Animation& animation) {
        const Value* bones = anim_file::array(entry, "bone");
        if (!bones) return true;
        for (const Value& item : bones->GetArray()) {
            ArmatureData::BoneTimeline timeline;
            const std::string name = anim_file::string(item, "name");
            timeline.bone = armature.findBone(name);
            if (timeline.bone < 0) {
                return fail("animation \"%s\" names an unknown bone \"%s\"", animation.name.c_str(),
                            name.c_str());
            }
            const bool ok = readFrames(item, "translateFrame", timeline.translate, rate,
                                       [&](const Value& f) {
                                           return Vec2(anim_file::number(f, "x", 0) * _scale,
                                                       anim_file::number(f, "y", 0) * _scale);
                                       }) &&
                            readFrames(item, "rotateFrame", timeline.rotate, rate,
                                       [](const Value& f) { return anim_file::number(f, "rotate", 0); }) &&
                            readFrames(item, "rotateFrame", timeline.skew, rate,
                                       [](const Value& f) { return anim_file::number(f, "skew", 0); }) &&
                            readFrames(item, "scaleFrame", timeline.scale, rate, [](const Value& f) {
                                return Vec2(anim_file::number(f, "x", 1), anim_file::number(f, "y", 1));
                            });
            if (!ok) return false;
            animation.bones.push_back(std::move(timeline));
        }
        return true;
    }

    bool readSlotTimelines(const Value& entry, const ArmatureData::Armature& armature, float rate,
                           ArmatureData::Animation& animation) {
        const Value* slots = anim_file::array(entry, "slot");
        if (!slots) return true;
        for (const Value& item : slots->GetArray()) {
            ArmatureData::SlotTimeline timeline;
            const std::string name = anim_file::string(item, "name");
            timeline.slot = armature.findSlot(name);
            if (timeline.slot < 0) {
                return fail("animation \"%s\" names an unknown slot \"%s\"", animation.name.c_str(),
                            name.c_str());
            }
            const bool ok = readFrames(item, "displayFrame", timeline.display, rate,
                                       [](const Value& f) {
                                           return static_cast<int>(anim_file::number(f, "value", 0));
                                       }) &&
                            readFrames(item, "colorFrame", timeline.color, rate, [](const Value& f) {
                                const Value* value = anim_file::object(f, "value");
                                return value ? readColorTransform(*value) : Color4F();
                            });
            if (!ok) return false;
            animation.slots.push_back(std::move(timeline));
        }
        return true;
    }

    bool readEvents(const Value& entry, float rate, ArmatureData::Animation& animation) {
        const Value* frames = anim_file::array(entry, "frame");
        if (!frames) return true;
        float frame = 0;
        for (const Value& item : frames->GetArray()) {
            if (!item.IsObject())
                return fail("an event frame of \"%s\" is not an object", animation.name.c_str());
            const float time = frame / rate;
            // Newer files list the frame's events; older ones give one event by name.
            if (const Value* events = anim_file::array(item, "events")) {
                for (const Value& event : events->GetArray()) {
                    animation.events.push_back(
                        {time, anim_file::string(event, "name"), anim_file::string(event, "bone")});
                }
            } else if (item.HasMember("event")) {
                animation.events.push_back(
                    {time, anim_file::string(item, "event"), anim_file::string(item, "bone")});
            }
            frame += anim_file::number(item, "duration", 1);
        }
        return true;
    }

    ArmatureData& _data;
    const std::string& _file;
    float _scale;
};

std::shared_ptr<const ArmatureData> ArmatureData::load(const std::string& file, float scale) {
    auto document = anim_file::readJson(file, "armature");
    if (!document) return nullptr;
    std::shared_ptr<ArmatureData> data(new ArmatureData());
    ArmatureJsonReader reader(*data, file, scale);
    if (!reader.read(*document)) return nullptr;
    return data;
}

const ArmatureData::Armature* ArmatureData::findArmature(const std::string& name) const {
    for (const Armature& armature : _armatures) {
        if (armature.name == name) return &armature;
    }
    return nullptr;
}

int ArmatureData::Armature::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int ArmatureData::Armature::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const ArmatureData::Animation* ArmatureData::Armature::findAnimation(const std::string& name) const {
    for (const Animation& animation : animations) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

}  // namespace stage
