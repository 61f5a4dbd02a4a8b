#include "Stage/anim/ArmatureAtlas.h"

#include "Stage/anim/AnimFile.h"
#include "Stage/base/Log.h"
#include "Stage/io/JsonFields.h"

namespace stage {

namespace {

// Positions and sizes in page pixels; far past any picture the renderer holds, and small enough
// that the frame arithmetic below cannot overflow.
constexpr int kMaxPagePixels = 1 << 16;

}  // namespace

std::shared_ptr<const ArmatureAtlas> ArmatureAtlas::load(const std::string& file) {
    auto document = anim_file::readJson(file, "armature atlas");
    if (!document) return nullptr;
    auto fail = [&](const char* reason) {
        STAGE_LOG(LogLevel::Error, "armature atlas: %s: %s", file.c_str(), reason);
        return nullptr;
    };
    std::shared_ptr<ArmatureAtlas> atlas(new ArmatureAtlas());
    try {
        JsonFields root(*document, "");
        atlas->_name = root.string("name", "");
        const std::string image = root.string("imagePath", "");
        if (image.empty()) return fail("no \"imagePath\"");
        atlas->_imagePath = image.front() == '/' ? image : anim_file::folderOf(file) + image;
        atlas->_width = root.integer("width", 0, 0, kMaxPagePixels);
        atlas->_height = root.integer("height", 0, 0, kMaxPagePixels);
        if (!root.has("SubTexture")) return fail("no \"SubTexture\" list");
        for (JsonFields& item : root.objects("SubTexture")) {
            // Pictures stored turned cannot be placed here; refusing them beats drawing them askew.
            if (item.boolean("rotated", false)) return fail("a turned SubTexture (\"rotated\": true)");
            AtlasRegion region;
            region.name = item.string("name", "");
            if (region.name.empty()) return fail("a SubTexture without a name");
            region.x = item.integer("x", 0, 0, kMaxPagePixels);
            region.y = item.integer("y", 0, 0, kMaxPagePixels);
            region.width = item.integer("width", 0, 0, kMaxPagePixels);
            region.height = item.integer("height", 0, 0, kMaxPagePixels);
            region.originalWidth = item.integer("frameWidth", region.width, 0, kMaxPagePixels);
            region.originalHeight = item.integer("frameHeight", region.height, 0, kMaxPagePixels);
            // frameX/frameY place the original frame relative to the trimmed picture, y downwards,
            // so they are minus the picture's offset from the frame's top-left corner.
            const int left = -item.integer("frameX", 0, -kMaxPagePixels, kMaxPagePixels);
            const int top = -item.integer("frameY", 0, -kMaxPagePixels, kMaxPagePixels);
            region.offsetX = left;
            region.offsetY = region.originalHeight - region.height - top;
            atlas->_regions.push_back(region);
        }
    } catch (const JsonFields::Error& error) {
        return fail(error.what());
    }
    return atlas;
}

const AtlasRegion* ArmatureAtlas::findRegion(const std::string& name) const {
    return AtlasRegion::find(_regions, name);
}

}  // namespace stage
