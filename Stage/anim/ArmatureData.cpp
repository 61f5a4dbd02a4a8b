/*
 * Turns an armature JSON file into an ArmatureData that is handed out as const. load parses the
 * file and gives the document to an ArmatureJsonReader, which fills each armature in turn: bones,
 * slots, skin, then animations. Names that link these parts are resolved to indices while reading,
 * so each part needs the ones it refers to in place first. Frame counts become seconds and lengths
 * are multiplied by the load scale on the way. A fault makes the read methods return false up to
 * load, which drops the partly filled data and returns nullptr.
 */
#include "Stage/anim/ArmatureData.h"

#include <algorithm>
#include <cstdarg>

#include "Stage/anim/AnimFile.h"
#include "Stage/base/Log.h"
#include "Stage/io/JsonFields.h"

namespace stage {

/// Reads one armature JSON document into an ArmatureData; the first fault ends the reading with
/// one error line naming the file and, for a value of the wrong type, the member.
class ArmatureJsonReader {
public:
    // Keeps references to data and file, so both must outlive the reader; load holds them for the
    // whole read.
    ArmatureJsonReader(ArmatureData& data, const std::string& file, float scale)
        : _data(data), _file(file), _scale(scale) {}

    // The one place where exceptions from JsonFields are caught, so the read methods below need no
    // handling of their own for values of the wrong type.
    bool read(const rapidjson::Value& document) {
        try {
            JsonFields root(document, "");
            return readRoot(root);
        } catch (const JsonFields::Error& error) {
            // The text goes in as an argument, not as the format, because a percent sign in it
            // would otherwise be taken for a conversion.
            return fail("%s", error.what());
        }
    }

private:
    using Value = rapidjson::Value;

    // Armatures are appended one by one, so after a failure _data may already hold the earlier
    // ones; the caller must discard it when this returns false.
    bool readRoot(JsonFields& root) {
        _data._name = root.string("name", "");
        std::vector<JsonFields> armatures = root.objects("armature");
        if (armatures.empty()) return fail("no \"armature\" list");
        // Fallback for armatures that give no rate of their own; 24 frames a second when the file
        // gives none either.
        const float fileFrameRate = root.number("frameRate", 24);
        for (JsonFields& item : armatures) {
            ArmatureData::Armature armature;
            armature.name = item.string("name", "");
            if (armature.name.empty()) return fail("an armature without a name");
            armature.frameRate = item.number("frameRate", fileFrameRate);
            // The rate is the divisor for the times of keys, events and animations; zero or a
            // negative value would make them infinite or run backwards.
            if (armature.frameRate <= 0) {
                return fail("armature \"%s\" has no positive frame rate", armature.name.c_str());
            }
            if (item.has("aabb")) {
                JsonFields box = item.object("aabb");
                armature.width = box.number("width", 0) * _scale;
                armature.height = box.number("height", 0) * _scale;
            }
            // The order matters: slots look up bones, the skin looks up slots, and animations look
            // up both. The first failure skips the remaining steps, so one error is logged.
            if (!readBones(item, armature) || !readSlots(item, armature) || !readSkin(item, armature) ||
                !readAnimations(item, armature)) {
                return false;
            }
            _data._armatures.push_back(std::move(armature));
        }
        return true;
    }

    // Returns false in every case so that a caller can log and leave in one statement. The format
    // attribute counts the implicit this as argument 1, hence 2 for the format and 3 for the first
    // value; it lets the compiler check the arguments.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        const std::string reason = Log::vformat(format, args);
        va_end(args);
        STAGE_LOG(LogLevel::Error, "armature: %s: %s", _file.c_str(), reason.c_str());
        return false;
    }

    // Applies the load scale to the position alone: skew angles and scale factors do not depend on
    // the size of the picture. Without a "transform" member the result is a default Transform.
    ArmatureData::Transform readTransform(JsonFields& item) const {
        ArmatureData::Transform transform;
        if (!item.has("transform")) return transform;
        JsonFields values = item.object("transform");
        transform.x = values.number("x", 0) * _scale;
        transform.y = values.number("y", 0) * _scale;
        transform.skewX = values.number("skX", 0);
        transform.skewY = values.number("skY", 0);
        transform.scaleX = values.number("scX", 1);
        transform.scaleY = values.number("scY", 1);
        return transform;
    }

    /// Colour multipliers from percentages; offsets ("aO", "rO", ...) are not played.
    static Color4F readColorTransform(JsonFields& values) {
        // A missing channel counts as 100 and gives 1, leaving that channel unchanged; 50 gives
        // 0.5.
        return {values.number("rM", 100) / 100.0f, values.number("gM", 100) / 100.0f,
                values.number("bM", 100) / 100.0f, values.number("aM", 100) / 100.0f};
    }

    // Requires a parent to stand before its children in the list, since the lookup sees just the
    // bones read so far. A bone that names itself or a later bone fails, which also rules out
    // cycles: a resolved parent index is smaller than the bone's own.
    bool readBones(JsonFields& item, ArmatureData::Armature& armature) {
        if (!item.has("bone")) return fail("armature \"%s\" has no \"bone\" list", armature.name.c_str());
        for (JsonFields& entry : item.objects("bone")) {
            ArmatureData::Bone bone;
            bone.name = entry.string("name", "");
            if (bone.name.empty()) return fail("a bone of \"%s\" without a name", armature.name.c_str());
            const std::string parent = entry.string("parent", "");
            if (!parent.empty()) {
                bone.parent = armature.findBone(parent);
                if (bone.parent < 0) {
                    return fail("bone \"%s\" names an unknown parent \"%s\"", bone.name.c_str(),
                                parent.c_str());
                }
            }
            bone.transform = readTransform(entry);
            // Appended after the parent lookup, so a bone cannot find itself.
            armature.bones.push_back(bone);
        }
        return true;
    }

    bool readSlots(JsonFields& item, ArmatureData::Armature& armature) {
        for (JsonFields& entry : item.objects("slot")) {
            ArmatureData::Slot slot;
            slot.name = entry.string("name", "");
            if (slot.name.empty()) return fail("a slot of \"%s\" without a name", armature.name.c_str());
            const std::string bone = entry.string("parent", "");
            // Every slot needs a bone. One without a "parent" fails here too, because bone names
            // are never empty and the lookup of "" finds nothing.
            slot.bone = armature.findBone(bone);
            if (slot.bone < 0)
                return fail("slot \"%s\" names an unknown bone \"%s\"", slot.name.c_str(), bone.c_str());
            slot.displayIndex = entry.integer("displayIndex", 0, -1);
            if (entry.has("color")) {
                JsonFields color = entry.object("color");
                slot.color = readColorTransform(color);
            }
            // Any other blend mode, or none, leaves the slot non-additive.
            slot.additive = entry.string("blendMode", "") == "add";
            armature.slots.push_back(slot);
        }
        return true;
    }

    bool readSkin(JsonFields& item, ArmatureData::Armature& armature) {
        // One look per armature: the first skin dresses the slots.
        std::vector<JsonFields> skins = item.objects("skin");
        if (skins.empty()) return true;
        // Fills in the displays of slots that readSlots has already created. They are appended in
        // file order, so an entry's position in the list is the index it is known by.
        for (JsonFields& entry : skins[0].objects("slot")) {
            const std::string name = entry.string("name", "");
            const int slot = armature.findSlot(name);
            if (slot < 0)
                return fail("the skin of \"%s\" names an unknown slot \"%s\"", armature.name.c_str(),
                            name.c_str());
            for (JsonFields& value : entry.objects("display")) {
                ArmatureData::Display display;
                // Other kinds (armature, mesh, bounding box) keep their place in the list but draw nothing.
                const std::string imageName = value.string("name", "");
                // An entry without a "type" counts as an image, and one without a "path" uses its
                // name as the picture name.
                if (value.string("type", "image") == "image") display.image = value.string("path", imageName);
                display.transform = readTransform(value);
                if (value.has("pivot")) {
                    JsonFields pivot = value.object("pivot");
                    // A coordinate left out of a given pivot falls back to 0.5.
                    display.pivot = {pivot.number("x", 0.5f), pivot.number("y", 0.5f)};
                }
                armature.slots[slot].displays.push_back(display);
            }
        }
        return true;
    }

    /// Reads the frames of `list` into `track`: each frame lasts its "duration" (frames); a frame
    /// with "tweenEasing" or "curve" blends straight into the next, any other holds its value.
    template <typename V, typename ValueOf>
    bool readFrames(JsonFields& item, const char* key, KeyframeTrack<V>& track, float frameRate,
                    ValueOf valueOf) {
        // Position of the current key, in frames from the animation's start. Durations of 10 and 5
        // at 24 frames a second put the keys at 0, 10 / 24 = 0.417 s and 15 / 24 = 0.625 s.
        float frame = 0;
        for (JsonFields& entry : item.objects(key)) {
            // "tweenEasing": null is how the files say "hold".
            const Value* easing = entry.value("tweenEasing");
            // Any numeric easing and any curve end up as the same linear blend; their shape is not
            // used. A null easing is present but not a number, so without a curve it gives a
            // stepped key.
            const bool tweens = (easing && easing->IsNumber()) || entry.value("curve");
            track.add(frame / frameRate, valueOf(entry), tweens ? KeyCurve::Linear : KeyCurve::Stepped);
            const float duration = entry.number("duration", 1);
            // A negative duration would put the next key before this one. Zero is accepted and
            // places both at the same time.
            if (duration < 0) return fail("a frame of \"%s\" has a negative duration", key);
            frame += duration;
        }
        return true;
    }

    // Converts with the armature's own rate, already checked to be positive by readRoot.
    bool readAnimations(JsonFields& item, ArmatureData::Armature& armature) {
        const float rate = armature.frameRate;
        for (JsonFields& entry : item.objects("animation")) {
            ArmatureData::Animation animation;
            animation.name = entry.string("name", "");
            if (animation.name.empty())
                return fail("an animation of \"%s\" without a name", armature.name.c_str());
            const float frames = entry.number("duration", 0);
            if (frames < 0) return fail("animation \"%s\" has a negative duration", animation.name.c_str());
            // Frames to seconds: 48 frames at a rate of 24 last 2 s.
            animation.duration = frames / rate;
            animation.playTimes = entry.integer("playTimes", 1, 0);
            if (!readBoneTimelines(entry, armature, rate, animation) ||
                !readSlotTimelines(entry, armature, rate, animation) || !readEvents(entry, rate, animation)) {
                return false;
            }
            armature.animations.push_back(std::move(animation));
        }
        return true;
    }

    // Builds one timeline per entry, bound to its bone by index; a name that matches no bone fails
    // the whole load.
    bool readBoneTimelines(JsonFields& entry, const ArmatureData::Armature& armature, float rate,
                           ArmatureData::Animation& animation) {
        for (JsonFields& item : entry.objects("bone")) {
            ArmatureData::BoneTimeline timeline;
            const std::string name = item.string("name", "");
            timeline.bone = armature.findBone(name);
            if (timeline.bone < 0) {
                return fail("animation \"%s\" names an unknown bone \"%s\"", animation.name.c_str(),
                            name.c_str());
            }
            // "rotateFrame" is read twice because its entries hold both angles: "rotate" goes to
            // one track and "skew" to another, with the same key times. Translation takes the load
            // scale as bone positions do, while angles and scale factors are kept as given. The
            // chain stops at the first list that fails.
            const bool ok = readFrames(item, "translateFrame", timeline.translate, rate,
                                       [&](JsonFields& f) {
                                           return Vec2(f.number("x", 0) * _scale, f.number("y", 0) * _scale);
                                       }) &&
                            readFrames(item, "rotateFrame", timeline.rotate, rate,
                                       [](JsonFields& f) { return f.number("rotate", 0); }) &&
                            readFrames(item, "rotateFrame", timeline.skew, rate,
                                       [](JsonFields& f) { return f.number("skew", 0); }) &&
                            readFrames(item, "scaleFrame", timeline.scale, rate, [](JsonFields& f) {
                                return Vec2(f.number("x", 1), f.number("y", 1));
                            });
            if (!ok) return false;
            animation.bones.push_back(std::move(timeline));
        }
        return true;
    }

    // The slot counterpart of readBoneTimelines: one track for the display index, one for the
    // colour.
    bool readSlotTimelines(JsonFields& entry, const ArmatureData::Armature& armature, float rate,
                           ArmatureData::Animation& animation) {
        for (JsonFields& item : entry.objects("slot")) {
            ArmatureData::SlotTimeline timeline;
            const std::string name = item.string("name", "");
            timeline.slot = armature.findSlot(name);
            if (timeline.slot < 0) {
                return fail("animation \"%s\" names an unknown slot \"%s\"", animation.name.c_str(),
                            name.c_str());
            }
            // A display frame without a "value" selects index 0. A colour frame without one takes
            // the default Color4F, and otherwise goes through the same percentage conversion as
            // the slot's own colour.
            const bool ok = readFrames(item, "displayFrame", timeline.display, rate,
                                       [](JsonFields& f) { return f.integer("value", 0, -1); }) &&
                            readFrames(item, "colorFrame", timeline.color, rate, [](JsonFields& f) {
                                if (!f.has("value")) return Color4F();
                                JsonFields value = f.object("value");
                                return readColorTransform(value);
                            });
            if (!ok) return false;
            animation.slots.push_back(std::move(timeline));
        }
        return true;
    }

    // Advances time as readFrames does, but a frame without events adds nothing and just moves the
    // clock on. Since durations cannot be negative, the events end up in order of time.
    bool readEvents(JsonFields& entry, float rate, ArmatureData::Animation& animation) {
        float frame = 0;
        for (JsonFields& item : entry.objects("frame")) {
            const float time = frame / rate;
            // Newer files list the frame's events; older ones give one event by name.
            if (item.has("events")) {
                // Events of one frame share its time and keep their file order. When a frame has
                // both forms, this list wins and the single "event" is ignored.
                for (JsonFields& event : item.objects("events"))
                    animation.events.push_back({time, event.string("name", ""), event.string("bone", "")});
            } else if (item.has("event")) {
                animation.events.push_back({time, item.string("event", ""), item.string("bone", "")});
            }
            const float duration = item.number("duration", 1);
            if (duration < 0)
                return fail("an event frame of \"%s\" has a negative duration", animation.name.c_str());
            frame += duration;
        }
        return true;
    }

    ArmatureData& _data;
    const std::string& _file;
    float _scale;
};

// Returns nullptr on any failure, after the failing step has logged it; a partly read ArmatureData
// does not leave this function.
std::shared_ptr<const ArmatureData> ArmatureData::load(const std::string& file, float scale) {
    auto document = anim_file::readJson(file, "armature");
    if (!document) return nullptr;
    std::shared_ptr<ArmatureData> data(new ArmatureData());
    ArmatureJsonReader reader(*data, file, scale);
    if (!reader.read(*document)) return nullptr;
    return data;
}

// Linear search in which the first of several equal names wins. The pointer leads into the data's
// own vector, so it is good only while the ArmatureData lives.
const ArmatureData::Armature* ArmatureData::findArmature(const std::string& name) const {
    for (const Armature& armature : _armatures) {
        if (armature.name == name) return &armature;
    }
    return nullptr;
}

// Also used while bones is still being filled. An index stays right as the vector grows, where a
// pointer could be left dangling by the next push_back. Callers must check for -1 before using it
// as a subscript.
int ArmatureData::Armature::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Same contract as findBone: the first match, or -1 when there is none.
int ArmatureData::Armature::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The first animation of that name, or nullptr; the pointer is good while the armature exists and
// its animation list is unchanged.
const ArmatureData::Animation* ArmatureData::Armature::findAnimation(const std::string& name) const {
    for (const Animation& animation : animations) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

}  // namespace stage
