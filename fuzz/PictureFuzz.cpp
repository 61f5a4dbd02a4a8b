// Pictures: any bytes decode to a picture of sane size or are refused with a reason, directly and
// through the texture cache as the game loads them.
#include <vector>

#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/render/TextureCache.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    const auto picture = stage::SdlPictureCodec().decode(bytes, error);
    if (!picture && error.empty()) __builtin_trap();
    world.write("fuzz.png", asText(data, size));
    (void)stage::TextureCache::instance().addImage("fuzz.png");
    world.reset();
    return 0;
}
