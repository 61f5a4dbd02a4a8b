#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Stage/anim/AtlasRegion.h"

namespace stage {

/// The texture atlas data of the armature player: one page picture and the named pictures packed
/// into it (the accepted subset is described in Stage/anim/README.md).
class ArmatureAtlas {
public:
    /// Loads `file` (a name the search paths resolve). Nothing after one error line naming the
    /// file when it is missing or malformed.
    static std::shared_ptr<const ArmatureAtlas> load(const std::string& file);

    /// The file's "name".
    const std::string& name() const { return _name; }
    /// The page picture's file, resolved against the atlas file's folder.
    const std::string& imagePath() const { return _imagePath; }
    /// Size the picture coordinates refer to; 0 when the file gives none (the picture's size is
    /// used then).
    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<AtlasRegion>& regions() const { return _regions; }
    /// The first picture of that name, or nullptr.
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    ArmatureAtlas() = default;

    std::string _name;
    std::string _imagePath;
    int _width = 0;
    int _height = 0;
    std::vector<AtlasRegion> _regions;
};

}  // namespace stage
