#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Stage/anim/ArmatureAtlas.h"
#include "Stage/anim/ArmatureData.h"
#include "Stage/anim/ArmatureDisplay.h"

namespace stage {

/// The one shared keeper of loaded armature data and texture atlas data, which builds display
/// nodes by armature name. Main thread only; what it loads stays until `clear`.
class ArmatureFactory {
public:
    static ArmatureFactory& instance();

    /// Loads armature skeleton data from `file` with lengths times `scale` and keeps it under
    /// `name` (empty: the file's own "name"). Data already kept under that name is returned
    /// without reading the file again. nullptr after one error line when the file is missing or
    /// malformed.
    const ArmatureData* loadDragonBonesData(const std::string& file, const std::string& name = {},
                                            float scale = 1.0f);
    /// Loads texture atlas data from `file` and keeps it under `name` (empty: the file's own
    /// "name"), as `loadDragonBonesData` does.
    const ArmatureAtlas* loadTextureAtlasData(const std::string& file, const std::string& name = {});

    /// The armature names, in file order, of the data kept under `dataName`; empty when there is
    /// none.
    std::vector<std::string> getArmatureNames(const std::string& dataName) const;

    /// A display node for the armature `armatureName` of the data kept under `dataName` (empty:
    /// the first kept data that has it), its pictures taken from the first kept atlas that holds
    /// each. nullptr after one error line when no data has that armature, a picture is in no
    /// atlas, or a page picture cannot be loaded.
    ArmatureDisplay* buildArmatureDisplay(const std::string& armatureName, const std::string& dataName = {});

    /// Forgets every kept data and atlas (nodes already built keep what they use).
    void clear();

private:
    ArmatureFactory() = default;

    std::vector<std::pair<std::string, std::shared_ptr<const ArmatureData>>> _data;
    std::vector<std::pair<std::string, std::shared_ptr<const ArmatureAtlas>>> _atlases;
};

}  // namespace stage
