/*
 * Builds a skeleton from an atlas and a JSON document, and keeps finished ones for reuse. Loading
 * reads the atlas first, then fills one data object section by section; each section turns the
 * names it mentions into indexes by searching what was stored before it, so the order is fixed. A
 * fault in a section makes the load return nothing, and the half-filled object is dropped. Once
 * handed out the data is read-only, which lets several nodes share it.
 */
#include "Stage/anim/SkeletonData.h"

#include <cstdarg>

#include "Stage/anim/AnimFile.h"
#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"
#include "Stage/io/JsonFields.h"

namespace stage {

/// Reads one skeleton JSON document into a SkeletonData; the first fault ends the reading with
/// one error line naming the file and, for a value of the wrong type, the member.
class SkeletonJsonReader {
public:
    SkeletonJsonReader(SkeletonData& data, const std::string& file, const std::string& atlasFile, float scale)
        : _data(data), _file(file), _atlasFile(atlasFile), _scale(scale) {}

    // Stops at the first section that fails: slots look up bones, skins look up slots, and
    // animations look up both. Wrong types inside a section arrive as exceptions and become the
    // same false result here, so the caller has one way to see failure.
    bool read(const rapidjson::Value& document) {
        try {
            JsonFields root(document, "");
            return readBones(root) && readSlots(root) && readSkins(root) && readAnimations(root);
        } catch (const JsonFields::Error& error) {
            return fail("%s", error.what());
        }
    }

private:
    using Value = rapidjson::Value;

    // Returns false so that a reader can log and leave in one statement. The attribute calls the
    // format argument 2 because the hidden this is argument 1.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        const std::string reason = Log::vformat(format, args);
        va_end(args);
        STAGE_LOG(LogLevel::Error, "skeleton: %s: %s", _file.c_str(), reason.c_str());
        return false;
    }

    // Needs each bone after its parent, since only bones already stored can be found. So a
    // parent's index is below its child's, and the pose can be computed in one forward pass.
    bool readBones(JsonFields& root) {
        if (!root.has("bones")) return fail("no \"bones\" list");
        for (JsonFields& item : root.objects("bones")) {
            SkeletonData::Bone bone;
            bone.name = item.string("name", "");
            if (bone.name.empty()) return fail("a bone without a name");
            const std::string parent = item.string("parent", "");
            if (!parent.empty()) {
                bone.parent = _data.findBone(parent);
                if (bone.parent < 0)
                    return fail("bone \"%s\" names an unknown parent \"%s\"", bone.name.c_str(),
                                parent.c_str());
            }
            // The load scale applies to lengths only: at 0.5 an x of 40 becomes 20, while angles
            // and scale factors stay as written.
            bone.x = item.number("x", 0) * _scale;
            bone.y = item.number("y", 0) * _scale;
            bone.rotation = item.number("rotation", 0);
            bone.scaleX = item.number("scaleX", 1);
            bone.scaleY = item.number("scaleY", 1);
            _data._bones.push_back(bone);
        }
        return true;
    }

    // A missing member counts as success and leaves the colour at the value it came with; a
    // present but unreadable one fails the load.
    bool readColor(JsonFields& item, const char* key, Color4F& color, const std::string& owner) {
        if (!item.has(key)) return true;
        auto parsed = anim_file::parseHexColor(item.string(key, ""));
        if (!parsed) return fail("%s has a colour that is not RRGGBBAA", owner.c_str());
        color = *parsed;
        return true;
    }

    // List order is kept, because it becomes the drawing order. The attachment name is not checked
    // here, as skins are read later; a name that no skin has draws nothing.
    bool readSlots(JsonFields& root) {
        for (JsonFields& item : root.objects("slots")) {
            SkeletonData::Slot slot;
            slot.name = item.string("name", "");
            if (slot.name.empty()) return fail("a slot without a name");
            const std::string bone = item.string("bone", "");
            slot.bone = _data.findBone(bone);
            if (slot.bone < 0)
                return fail("slot \"%s\" names an unknown bone \"%s\"", slot.name.c_str(), bone.c_str());
            if (!readColor(item, "color", slot.color, "slot \"" + slot.name + "\"")) return false;
            slot.attachment = item.string("attachment", "");
            // Other blend names are accepted and drawn with the ordinary premultiplied blend.
            slot.additive = item.string("blend", "") == "additive";
            _data._slots.push_back(slot);
        }
        return true;
    }

    bool readSkins(JsonFields& root) {
        const Value* skins = root.value("skins");
        if (!skins) return true;
        // Newer files list skins with a name each; older ones key them by name.
        if (skins->IsArray()) {
            for (JsonFields& item : root.objects("skins")) {
                // A listed skin without attachments is still stored, empty, so it can be selected
                // and shows the default skin's pictures.
                static const Value kNoAttachments(rapidjson::kObjectType);
                JsonFields attachments = item.has("attachments")
                                             ? item.object("attachments")
                                             : JsonFields(kNoAttachments, item.pathOf("attachments"));
                if (!readSkin(item.string("name", ""), attachments)) return false;
            }
            return true;
        }
        if (!skins->IsObject()) return fail("\"skins\" is neither a list nor an object");
        JsonFields byName = root.object("skins");
        for (const std::string& name : byName.keys()) {
            JsonFields slots = byName.object(name.c_str());
            if (!readSkin(name, slots)) return false;
        }
        return true;
    }

    // The map key pairs the slot index with the attachment's key in the file, which is the name
    // that slots and attachment timelines use, not the name of the region. The skin is stored only
    // when complete.
    bool readSkin(const std::string& name, JsonFields& slots) {
        if (name.empty()) return fail("a skin without a name");
        SkeletonData::Skin skin;
        skin.name = name;
        for (const std::string& slotName : slots.keys()) {
            const int slot = _data.findSlot(slotName);
            if (slot < 0)
                return fail("skin \"%s\" names an unknown slot \"%s\"", name.c_str(), slotName.c_str());
            JsonFields attachments = slots.object(slotName.c_str());
            for (const std::string& key : attachments.keys()) {
                JsonFields item = attachments.object(key.c_str());
                // Meshes, bounding boxes, paths, points and clipping are not played: they are skipped.
                if (item.string("type", "region") != "region") continue;
                SkeletonData::RegionAttachment attachment;
                if (!readRegionAttachment(item, key, attachment)) return false;
                skin.attachments[{slot, key}] = attachment;
            }
        }
        _data._skins.push_back(std::move(skin));
        return true;
    }

    bool readRegionAttachment(JsonFields& item, const std::string& key,
                              SkeletonData::RegionAttachment& attachment) {
        // Each name falls back to the one before: key "hand" alone asks for region "hand", with
        // name "hand_open" it asks for "hand_open", and a path overrides both.
        const std::string name = item.string("name", key);
        const std::string path = item.string("path", name);
        const AtlasRegion* region = _data._atlas.findRegion(path);
        // Name the atlas too: a region missing from it is most often an atlas cut short.
        if (!region)
            return fail("attachment \"%s\" needs the region \"%s\", which the atlas %s lacks", key.c_str(),
                        path.c_str(), _atlasFile.c_str());
        // The index is the distance from the start of the atlas list, which needs findRegion to
        // return a pointer into that same list.
        attachment.region = static_cast<int>(region - _data._atlas.regions().data());
        attachment.x = item.number("x", 0) * _scale;
        attachment.y = item.number("y", 0) * _scale;
        attachment.rotation = item.number("rotation", 0);
        attachment.scaleX = item.number("scaleX", 1);
        attachment.scaleY = item.number("scaleY", 1);
        // An original width of 80 at load scale 0.5 gives 40, and draw then stretches the 80-wide
        // frame by 0.5 to fit.
        attachment.width = item.number("width", static_cast<float>(region->originalWidth)) * _scale;
        attachment.height = item.number("height", static_cast<float>(region->originalHeight)) * _scale;
        return readColor(item, "color", attachment.color, "attachment \"" + key + "\"");
    }

    // The duration is not read from the file but grows as keys are read, so both kinds of timeline
    // must be read before the animation is stored.
    bool readAnimations(JsonFields& root) {
        if (!root.has("animations")) return true;
        JsonFields animations = root.object("animations");
        for (const std::string& name : animations.keys()) {
            SkeletonData::Animation animation;
            animation.name = name;
            JsonFields entry = animations.object(name.c_str());
            if (!readBoneTimelines(entry, animation) || !readSlotTimelines(entry, animation)) return false;
            _data._animations.push_back(std::move(animation));
        }
        return true;
    }

    /// Reads the keys of the list `kind` of `owner` into `track`, each value through `valueOf`;
    /// false on keys out of time order or a value `valueOf` refuses.
    template <typename V, typename ValueOf>
    bool readKeys(JsonFields& owner, const std::string& kind, KeyframeTrack<V>& track,
                  SkeletonData::Animation& animation, const char* what, ValueOf valueOf) {
        // Starting at 0 also refuses a negative first time. Equal times are allowed and make a
        // jump: with two keys at 0.5, sampling at 0.5 takes the later one.
        float previous = 0;
        for (JsonFields& key : owner.objects(kind.c_str())) {
            const float time = key.number("time", 0);
            if (time < previous)
                return fail("the %s keys of \"%s\" are out of time order", what, animation.name.c_str());
            previous = time;
            std::optional<V> value = valueOf(key);
            // The outer optional tells a refused value from a good one. For attachments the value
            // is itself an optional, whose empty state means hidden and is accepted.
            if (!value) return fail("a %s key of \"%s\" has a bad value", what, animation.name.c_str());
            // Bezier curves (a list or numbers) are played as straight lines; only "stepped" changes
            // the blend.
            const Value* curve = key.value("curve");
            // A missing curve also counts as a straight line. For attachment names the choice has
            // no effect, since they cannot blend.
            const bool stepped = curve && curve->IsString() && std::string(curve->GetString()) == "stepped";
            track.add(time, std::move(*value), stepped ? KeyCurve::Stepped : KeyCurve::Linear);
            // The animation lasts until its latest key in any timeline read: bone keys ending at
            // 0.8 and slot keys ending at 1.2 give 1.2.
            animation.duration = std::max(animation.duration, time);
        }
        return true;
    }

    // Kinds other than the three below are passed over without an error, and their keys do not
    // lengthen the animation. A track left empty has no say, so the setup value holds.
    bool readBoneTimelines(JsonFields& item, SkeletonData::Animation& animation) {
        if (!item.has("bones")) return true;
        JsonFields bones = item.object("bones");
        for (const std::string& boneName : bones.keys()) {
            SkeletonData::BoneTimeline timeline;
            timeline.bone = _data.findBone(boneName);
            if (timeline.bone < 0)
                return fail("animation \"%s\" names an unknown bone \"%s\"", animation.name.c_str(),
                            boneName.c_str());
            JsonFields kinds = bones.object(boneName.c_str());
            for (const std::string& type : kinds.keys()) {
                bool ok = true;
                if (type == "translate") {
                    ok = readKeys(kinds, type, timeline.translate, animation, "translate",
                                  [&](JsonFields& key) {
                                      return std::optional<Vec2>(
                                          Vec2(key.number("x", 0) * _scale, key.number("y", 0) * _scale));
                                  });
                } else if (type == "rotate") {
                    ok = readKeys(kinds, type, timeline.rotate, animation, "rotate", [](JsonFields& key) {
                        // Older files call the angle "angle", newer ones "value".
                        const float angle = key.number("angle", 0);
                        // The angle serves as the default for the value, so a key with both uses
                        // "value" and one with neither gets 0.
                        return std::optional<float>(key.number("value", angle));
                    });
                } else if (type == "scale") {
                    ok = readKeys(kinds, type, timeline.scale, animation, "scale", [](JsonFields& key) {
                        return std::optional<Vec2>(Vec2(key.number("x", 1), key.number("y", 1)));
                    });
                }
                if (!ok) return false;
            }
            animation.bones.push_back(std::move(timeline));
        }
        return true;
    }

    // Works like the bone timelines, but colour and alpha keys hold final values that replace the
    // setup colour instead of adjusting it.
    bool readSlotTimelines(JsonFields& item, SkeletonData::Animation& animation) {
        if (!item.has("slots")) return true;
        JsonFields slots = item.object("slots");
        for (const std::string& slotName : slots.keys()) {
            SkeletonData::SlotTimeline timeline;
            timeline.slot = _data.findSlot(slotName);
            if (timeline.slot < 0)
                return fail("animation \"%s\" names an unknown slot \"%s\"", animation.name.c_str(),
                            slotName.c_str());
            JsonFields kinds = slots.object(slotName.c_str());
            for (const std::string& type : kinds.keys()) {
                bool ok = true;
                if (type == "color" || type == "rgba") {
                    ok = readKeys(kinds, type, timeline.color, animation, "colour", [](JsonFields& key) {
                        return anim_file::parseHexColor(key.string("color", "ffffffff"));
                    });
                } else if (type == "alpha") {
                    ok = readKeys(kinds, type, timeline.alpha, animation, "alpha", [](JsonFields& key) {
                        return std::optional<float>(key.number("value", 1));
                    });
                } else if (type == "attachment") {
                    ok = readKeys(
                        kinds, type, timeline.attachment, animation, "attachment", [](JsonFields& key) {
                            // A null or missing name hides the slot.
                            const Value* name = key.value("name");
                            // Checked apart from null, so that a number here is reported as a
                            // fault instead of silently hiding the slot.
                            if (name && !name->IsNull() && !name->IsString())
                                key.fail("name", "expected a string or null");
                            const bool shown = name && name->IsString() && name->GetStringLength() > 0;
                            return std::optional<std::optional<std::string>>(
                                shown ? std::optional<std::string>(name->GetString()) : std::nullopt);
                        });
                }
                if (!ok) return false;
            }
            animation.slots.push_back(std::move(timeline));
        }
        return true;
    }

    SkeletonData& _data;
    const std::string& _file;
    const std::string& _atlasFile;
    float _scale;
};

// The atlas comes first because attachments are resolved against it, and it is moved into the data
// before reading starts so that region indexes refer to the data's own list.
std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& jsonFile,
                                                       const std::string& atlasFile, float scale) {
    auto atlas = TextureAtlas::load(atlasFile);
    if (!atlas) return nullptr;
    auto document = anim_file::readJson(jsonFile, "skeleton");
    if (!document) return nullptr;
    std::shared_ptr<SkeletonData> data(new SkeletonData(std::move(*atlas)));
    SkeletonJsonReader reader(*data, jsonFile, atlasFile, scale);
    if (!reader.read(*document)) return nullptr;
    return data;
}

// Looks for data loaded with the same two names and exactly the same scale, which is built into
// the stored lengths. Kept entries hold a reference, so data stays in memory after its last node
// is gone, until the search paths change. The list has no lock, so calls must come from one thread
// at a time.
std::shared_ptr<const SkeletonData> SkeletonData::shared(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale) {
    struct Kept {
        std::string jsonFile, atlasFile;
        float scale;
        std::shared_ptr<const SkeletonData> data;
    };
    // A handful of effect files at most; what the names resolve to holds until the paths change.
    static std::vector<Kept> kept;
    static uint64_t keptGeneration = 0;
    const uint64_t generation = FileUtils::instance().searchGeneration();
    if (generation != keptGeneration) {
        // Drops only this list's references; nodes still playing the old data keep it alive
        // through their own.
        kept.clear();
        keptGeneration = generation;
    }
    for (const Kept& entry : kept) {
        if (entry.scale == scale && entry.jsonFile == jsonFile && entry.atlasFile == atlasFile)
            return entry.data;
    }
    auto data = load(jsonFile, atlasFile, scale);
    // A failed load is not kept, so the next call tries the files again.
    if (data) kept.push_back({jsonFile, atlasFile, scale, data});
    return data;
}

// During reading this sees only the bones stored so far, which the parent check in readBones
// relies on.
int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < _bones.size(); ++i) {
        if (_bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// With repeated names the first slot wins; later ones still draw but cannot be reached by name.
int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into the data's own list, so it lasts as long as the data and must not be
// taken while skins are still being added.
const SkeletonData::Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& skin : _skins) {
        if (skin.name == name) return &skin;
    }
    return nullptr;
}

// Tracks keep this pointer while they play, so the data must outlive them; the node's shared
// pointer sees to that.
const SkeletonData::Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const Animation& animation : _animations) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

}  // namespace stage
