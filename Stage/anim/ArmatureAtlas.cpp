#include "Stage/anim/ArmatureAtlas.h"

#include "Stage/anim/AnimFile.h"
#include "Stage/base/Log.h"

namespace stage {

std::shared_ptr<const ArmatureAtlas> ArmatureAtlas::load(const std::string& file) {
    auto document = anim_file::readJson(file, "armature atlas");
    if (!document) return nullptr;
    auto fail = [&](const char* reason) {
        STAGE_LOG(LogLevel::Error, "armature atlas: %s: %s", file.c_str(), reason);
        return nullptr;
    };
    std::shared_ptr<ArmatureAtlas> atlas(new ArmatureAtlas());
    atlas->_name = anim_file::string(*document, "name");
    const std::string image = anim_file::string(*document, "imagePath");
    if (image.empty()) return fail("no \"imagePath\"");
    atlas->_imagePath = image.front() == '/' ? image : anim_file::folderOf(file) + image;
    atlas->_width = static_cast<int>(anim_file::number(*document, "width", 0));
    atlas->_height = static_cast<int>(anim_file::number(*document, "height", 0));
    const rapidjson::Value* pictures = anim_file::array(*document, "SubTexture");
    if (!pictures) return fail("no \"SubTexture\" list");
    for (const rapidjson::Value& item : pictures->GetArray()) {
        if (!item.IsObject()) return fail("a SubTexture that is not an object");
        // Pictures stored turned cannot be placed here; refusing them beats drawing them askew.
        if (anim_file::boolean(item, "rotated", false))
            return fail("a turned SubTexture (\"rotated\": true)");
        AtlasRegion region;
        region.name = anim_file::string(item, "name");
        if (region.name.empty()) return fail("a SubTexture without a name");
        region.x = static_cast<int>(anim_file::number(item, "x", 0));
        region.y = static_cast<int>(anim_file::number(item, "y", 0));
        region.width = static_cast<int>(anim_file::number(item, "width", 0));
        region.height = static_cast<int>(anim_file::number(item, "height", 0));
        region.originalWidth = static_cast<int>(anim_file::number(item, "frameWidth", region.width));
        region.originalHeight = static_cast<int>(anim_file::number(item, "frameHeight", region.height));
        // frameX/frameY place the original frame relative to the trimmed picture, y downwards, so
        // they are minus the picture's offset from the frame's top-left corner.
        const int left = -static_cast<int>(anim_file::number(item, "frameX", 0));
        const int top = -static_cast<int>(anim_file::number(item, "frameY", 0));
        region.offsetX = left;
        region.offsetY = region.originalHeight - region.height - top;
        atlas->_regions.push_back(region);
    }
    return atlas;
}

const AtlasRegion* ArmatureAtlas::findRegion(const std::string& name) const {
    return AtlasRegion::find(_regions, name);
}

}  // namespace stage
