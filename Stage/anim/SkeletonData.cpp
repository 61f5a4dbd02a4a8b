#include "Stage/anim/SkeletonData.h"

#include <cstdarg>

#include "Stage/anim/AnimFile.h"
#include "Stage/base/Log.h"

namespace stage {

/// Reads one skeleton JSON document into a SkeletonData; the first fault ends the reading with
/// one error line naming the file.
class SkeletonJsonReader {
public:
    SkeletonJsonReader(SkeletonData& data, const std::string& file, float scale)
        : _data(data), _file(file), _scale(scale) {}

    bool read(const rapidjson::Value& root) {
        return readBones(root) && readSlots(root) && readSkins(root) && readAnimations(root);
    }

private:
    using Value = rapidjson::Value;

    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        const std::string reason = Log::vformat(format, args);
        va_end(args);
        STAGE_LOG(LogLevel::Error, "skeleton: %s: %s", _file.c_str(), reason.c_str());
        return false;
    }

    bool readBones(const Value& root) {
        const Value* bones = anim_file::array(root, "bones");
        if (!bones) return fail("no \"bones\" list");
        for (const Value& item : bones->GetArray()) {
            SkeletonData::Bone bone;
            bone.name = anim_file::string(item, "name");
            if (bone.name.empty()) return fail("a bone without a name");
            const std::string parent = anim_file::string(item, "parent");
            if (!parent.empty()) {
                bone.parent = _data.findBone(parent);
                if (bone.parent < 0)
                    return fail("bone \"%s\" names an unknown parent \"%s\"", bone.name.c_str(),
                                parent.c_str());
            }
            bone.x = anim_file::number(item, "x", 0) * _scale;
            bone.y = anim_file::number(item, "y", 0) * _scale;
            bone.rotation = anim_file::number(item, "rotation", 0);
            bone.scaleX = anim_file::number(item, "scaleX", 1);
            bone.scaleY = anim_file::number(item, "scaleY", 1);
            _data._bones.push_back(bone);
        }
        return true;
    }

    bool readColor(const Value& item, const char* key, Color4F& color, const std::string& owner) {
        if (!item.HasMember(key)) return true;
        auto parsed = anim_file::parseHexColor(anim_file::string(item, key));
        if (!parsed) return fail("%s has a colour that is not RRGGBBAA", owner.c_str());
        color = *parsed;
        return true;
    }

    bool readSlots(const Value& root) {
        const Value* slots = anim_file::array(root, "slots");
        if (!slots) return true;
        for (const Value& item : slots->GetArray()) {
            SkeletonData::Slot slot;
            slot.name = anim_file::string(item, "name");
            if (slot.name.empty()) return fail("a slot without a name");
            const std::string bone = anim_file::string(item, "bone");
            slot.bone = _data.findBone(bone);
            if (slot.bone < 0)
                return fail("slot \"%s\" names an unknown bone \"%s\"", slot.name.c_str(), bone.c_str());
            if (!readColor(item, "color", slot.color, "slot \"" + slot.name + "\"")) return false;
            slot.attachment = anim_file::string(item, "attachment");
            slot.additive = anim_file::string(item, "blend") == "additive";
            _data._slots.push_back(slot);
        }
        return true;
    }

    bool readSkins(const Value& root) {
        auto member = root.FindMember("skins");
        if (member == root.MemberEnd()) return true;
        // Newer files list skins with a name each; older ones key them by name.
        if (member->value.IsArray()) {
            for (const Value& item : member->value.GetArray()) {
                const Value* attachments = anim_file::object(item, "attachments");
                static const Value kNone(rapidjson::kObjectType);
                if (!readSkin(anim_file::string(item, "name"), attachments ? *attachments : kNone))
                    return false;
            }
            return true;
        }
        if (!member->value.IsObject()) return fail("\"skins\" is neither a list nor an object");
        for (const auto& skin : member->value.GetObject()) {
            if (!skin.value.IsObject()) return fail("skin \"%s\" is not an object", skin.name.GetString());
            if (!readSkin(skin.name.GetString(), skin.value)) return false;
        }
        return true;
    }

    bool readSkin(const std::string& name, const Value& slots) {
        if (name.empty()) return fail("a skin without a name");
        SkeletonData::Skin skin;
        skin.name = name;
        for (const auto& slotEntry : slots.GetObject()) {
            const int slot = _data.findSlot(slotEntry.name.GetString());
            if (slot < 0)
                return fail("skin \"%s\" names an unknown slot \"%s\"", name.c_str(),
                            slotEntry.name.GetString());
            if (!slotEntry.value.IsObject()) continue;
            for (const auto& attachmentEntry : slotEntry.value.GetObject()) {
                const Value& item = attachmentEntry.value;
                if (!item.IsObject()) continue;
                // Meshes, bounding boxes, paths, points and clipping are not played: they are skipped.
                if (anim_file::string(item, "type", "region") != "region") continue;
                const std::string key = attachmentEntry.name.GetString();
                SkeletonData::RegionAttachment attachment;
                if (!readRegionAttachment(item, key, attachment)) return false;
                skin.attachments[{slot, key}] = attachment;
            }
        }
        _data._skins.push_back(std::move(skin));
        return true;
    }

    bool readRegionAttachment(const Value& item, const std::string& key,
                              SkeletonData::RegionAttachment& attachment) {
        const std::string name = anim_file::string(item, "name", key);
        const std::string path = anim_file::string(item, "path", name);
        const AtlasRegion* region = _data._atlas.findRegion(path);
        if (!region)
            return fail("attachment \"%s\" needs the region \"%s\", which the atlas lacks", key.c_str(),
                        path.c_str());
        attachment.region = static_cast<int>(region - _data._atlas.regions().data());
        attachment.x = anim_file::number(item, "x", 0) * _scale;
        attachment.y = anim_file::number(item, "y", 0) * _scale;
        attachment.rotation = anim_file::number(item, "rotation", 0);
        attachment.scaleX = anim_file::number(item, "scaleX", 1);
        attachment.scaleY = anim_file::number(item, "scaleY", 1);
        attachment.width =
            anim_file::number(item, "width", static_cast<float>(region->originalWidth)) * _scale;
        attachment.height =
            anim_file::number(item, "height", static_cast<float>(region->originalHeight)) * _scale;
        return readColor(item, "color", attachment.color, "attachment \"" + key + "\"");
    }

    bool readAnimations(const Value& root) {
        const Value* animations = anim_file::object(root, "animations");
        if (!animations) return true;
        for (const auto& entry : animations->GetObject()) {
            SkeletonData::Animation animation;
            animation.name = entry.name.GetString();
            if (!entry.value.IsObject())
                return fail("animation \"%s\" is not an object", animation.name.c_str());
            if (!readBoneTimelines(entry.value, animation) || !readSlotTimelines(entry.value, animation))
                return false;
            _data._animations.push_back(std::move(animation));
        }
        return true;
    }

    /// Reads the keys of `list` into `track`, each value through `valueOf`; false on keys out of
    /// time order or a value `valueOf` refuses.
    template <typename V, typename ValueOf>
    bool readKeys(const Value& list, KeyframeTrack<V>& track, SkeletonData::Animation& animation,
                  const char* what, ValueOf valueOf) {
        if (!list.IsArray())
            return fail("the %s keys of \"%s\" are not a list", what, animation.name.c_str());
        float previous = 0;
        for (const Value& key : list.GetArray()) {
            if (!key.IsObject())
                return fail("a %s key of \"%s\" is not an object", what, animation.name.c_str());
            const float time = anim_file::number(key, "time", 0);
            if (time < previous)
                return fail("the %s keys of \"%s\" are out of time order", what, animation.name.c_str());
            previous = time;
            std::optional<V> value = valueOf(key);
            if (!value) return fail("a %s key of \"%s\" has a bad value", what, animation.name.c_str());
            // Bezier curves are played as straight lines; only "stepped" changes the blend.
            const KeyCurve curve =
                anim_file::string(key, "curve") == "stepped" ? KeyCurve::Stepped : KeyCurve::Linear;
            track.add(time, std::move(*value), curve);
            animation.duration = std::max(animation.duration, time);
        }
        return true;
    }

    bool readBoneTimelines(const Value& item, SkeletonData::Animation& animation) {
        const Value* bones = anim_file::object(item, "bones");
        if (!bones) return true;
        for (const auto& entry : bones->GetObject()) {
            SkeletonData::BoneTimeline timeline;
            timeline.bone = _data.findBone(entry.name.GetString());
            if (timeline.bone < 0)
                return fail("animation \"%s\" names an unknown bone \"%s\"", animation.name.c_str(),
                            entry.name.GetString());
            if (!entry.value.IsObject()) continue;
            for (const auto& kind : entry.value.GetObject()) {
                const std::string type = kind.name.GetString();
                bool ok = true;
                if (type == "translate") {
                    ok = readKeys(
                        kind.value, timeline.translate, animation, "translate", [&](const Value& key) {
                            return std::optional<Vec2>(Vec2(anim_file::number(key, "x", 0) * _scale,
                                                            anim_file::number(key, "y", 0) * _scale));
                        });
                } else if (type == "rotate") {
                    ok = readKeys(kind.value, timeline.rotate, animation, "rotate", [](const Value& key) {
                        // Older files call the angle "angle", newer ones "value".
                        return std::optional<float>(
                            anim_file::number(key, "value", anim_file::number(key, "angle", 0)));
                    });
                } else if (type == "scale") {
                    ok = readKeys(kind.value, timeline.scale, animation, "scale", [](const Value& key) {
                        return std::optional<Vec2>(
                            Vec2(anim_file::number(key, "x", 1), anim_file::number(key, "y", 1)));
                    });
                }
                if (!ok) return false;
            }
            animation.bones.push_back(std::move(timeline));
        }
        return true;
    }

    bool readSlotTimelines(const Value& item, SkeletonData::Animation& animation) {
        const Value* slots = anim_file::object(item, "slots");
        if (!slots) return true;
        for (const auto& entry : slots->GetObject()) {
            SkeletonData::SlotTimeline timeline;
            timeline.slot = _data.findSlot(entry.name.GetString());
            if (timeline.slot < 0)
                return fail("animation \"%s\" names an unknown slot \"%s\"", animation.name.c_str(),
                            entry.name.GetString());
            if (!entry.value.IsObject()) continue;
            for (const auto& kind : entry.value.GetObject()) {
                const std::string type = kind.name.GetString();
                bool ok = true;
                if (type == "color" || type == "rgba") {
                    ok = readKeys(kind.value, timeline.color, animation, "colour", [](const Value& key) {
                        return anim_file::parseHexColor(anim_file::string(key, "color", "ffffffff"));
                    });
                } else if (type == "alpha") {
                    ok = readKeys(kind.value, timeline.alpha, animation, "alpha", [](const Value& key) {
                        return std::optional<float>(anim_file::number(key, "value", 1));
                    });
                } else if (type == "attachment") {
                    ok = readKeys(kind.value, timeline.attachment, animation, "attachment",
                                  [](const Value& key) {
                                      // A null or missing name hides the slot.
                                      const std::string name = anim_file::string(key, "name");
                                      return std::optional<std::optional<std::string>>(
                                          name.empty() ? std::nullopt : std::optional<std::string>(name));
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
    float _scale;
};

std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& jsonFile,
                                                       const std::string& atlasFile, float scale) {
    auto atlas = TextureAtlas::load(atlasFile);
    if (!atlas) return nullptr;
    auto document = anim_file::readJson(jsonFile, "skeleton");
    if (!document) return nullptr;
    std::shared_ptr<SkeletonData> data(new SkeletonData(std::move(*atlas)));
    SkeletonJsonReader reader(*data, jsonFile, scale);
    if (!reader.read(*document)) return nullptr;
    return data;
}

int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < _bones.size(); ++i) {
        if (_bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const SkeletonData::Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& skin : _skins) {
        if (skin.name == name) return &skin;
    }
    return nullptr;
}

const SkeletonData::Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const Animation& animation : _animations) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

}  // namespace stage
