/*
 * Keeps loaded skeletons and atlases in two lists, in load order, and joins them into display
 * nodes. Both load calls go through loadOnce, which lets the first entry under a name win.
 * Building finds the armature, resolves each drawn picture to an atlas region and a page texture,
 * and creates the node only when all of them are found, so the atlases have to be loaded before
 * the build.
 */
#include "Stage/anim/ArmatureFactory.h"

#include "Stage/base/Log.h"
#include "Stage/render/TextureCache.h"

namespace stage {
namespace {

/// The entry kept under `name`, or nullptr.
template <typename T>
const std::shared_ptr<const T>* findKept(
    const std::vector<std::pair<std::string, std::shared_ptr<const T>>>& kept, const std::string& name) {
    for (const auto& [keptName, value] : kept) {
        // The result points into the list itself, so it must not be held across an insertion or
        // clear.
        if (keptName == name) return &value;
    }
    return nullptr;
}

/// Loads with `load` unless something is kept under `name` already (or, for an empty `name`,
/// under the loaded file's own name).
template <typename T, typename Load>
const T* loadOnce(std::vector<std::pair<std::string, std::shared_ptr<const T>>>& kept,
                  const std::string& name, Load load) {
    if (!name.empty()) {
        if (const auto* found = findKept(kept, name)) return found->get();
    }
    std::shared_ptr<const T> loaded = load();
    if (!loaded) return nullptr;
    // An unnamed load has to read the file before its key is known; if that key is already kept,
    // the new copy is discarded and the earlier one returned.
    const std::string key = name.empty() ? loaded->name() : name;
    if (const auto* found = findKept(kept, key)) return found->get();
    kept.emplace_back(key, loaded);
    return loaded.get();
}

}  // namespace

ArmatureFactory& ArmatureFactory::instance() {
    static ArmatureFactory factory;
    return factory;
}

const ArmatureData* ArmatureFactory::loadDragonBonesData(const std::string& file, const std::string& name,
                                                         float scale) {
    // The scale counts only when the file is really loaded: asking again for a kept name with
    // scale 2 returns the data at its first scale.
    return loadOnce(_data, name, [&] { return ArmatureData::load(file, scale); });
}

const ArmatureAtlas* ArmatureFactory::loadTextureAtlasData(const std::string& file, const std::string& name) {
    return loadOnce(_atlases, name, [&] { return ArmatureAtlas::load(file); });
}

std::vector<std::string> ArmatureFactory::getArmatureNames(const std::string& dataName) const {
    std::vector<std::string> names;
    if (const auto* data = findKept(_data, dataName)) {
        for (const ArmatureData::Armature& armature : (*data)->armatures()) names.push_back(armature.name);
    }
    return names;
}

ArmatureDisplay* ArmatureFactory::buildArmatureDisplay(const std::string& armatureName,
                                                       const std::string& dataName) {
    std::shared_ptr<const ArmatureData> data;
    const ArmatureData::Armature* armature = nullptr;
    for (const auto& [keptName, kept] : _data) {
        if (!dataName.empty() && keptName != dataName) continue;
        armature = kept->findArmature(armatureName);
        if (armature) {
            // The node needs this share of ownership because armature is a raw pointer into the
            // data.
            data = kept;
            break;
        }
    }
    if (!armature) {
        STAGE_LOG(LogLevel::Error, "armature factory: no loaded data has the armature \"%s\"",
                  armatureName.c_str());
        return nullptr;
    }
    std::vector<std::vector<ArmatureDisplay::Picture>> pictures;
    for (const ArmatureData::Slot& slot : armature->slots) {
        std::vector<ArmatureDisplay::Picture>& slotPictures = pictures.emplace_back();
        for (const ArmatureData::Display& display : slot.displays) {
            ArmatureDisplay::Picture& picture = slotPictures.emplace_back();
            // The blank entry stays in the list so that picture indices keep matching the slot's
            // display indices.
            if (display.image.empty()) continue;
            for (const auto& [keptName, atlas] : _atlases) {
                if (const AtlasRegion* region = atlas->findRegion(display.image)) {
                    picture.atlas = atlas;
                    picture.region = region;
                    break;
                }
            }
            if (!picture.region) {
                STAGE_LOG(LogLevel::Error,
                          "armature factory: armature \"%s\" shows the picture \"%s\", which no atlas holds",
                          armatureName.c_str(), display.image.c_str());
                return nullptr;
            }
            picture.page = TextureCache::instance().addImage(picture.atlas->imagePath());
            if (!picture.page) {
                STAGE_LOG(LogLevel::Error, "armature factory: cannot load the page picture %s",
                          picture.atlas->imagePath().c_str());
                return nullptr;
            }
        }
    }
    // Moving the shared pointer does not move the data, so armature remains valid.
    return createObject<ArmatureDisplay>(std::move(data), armature, std::move(pictures));
}

// Pointers returned by the load calls must not be used after this unless a node still shares the
// object.
void ArmatureFactory::clear() {
    _data.clear();
    _atlases.clear();
}

}  // namespace stage
