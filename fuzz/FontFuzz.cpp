// Fonts: a font file of any bytes opens or is refused, and an opened one measures and draws lines
// with and without outline.
#include "Stage/backend/common/SdlFontRasterizer.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    const std::string path = world.write("fuzz.ttf", asText(data, size));
    // A new rasterizer each time: it keeps opened fonts by path.
    stage::SdlFontRasterizer fonts;
    std::string error;
    if (!fonts.canOpen(path, 24, error)) return 0;
    (void)fonts.lineHeight(path, 24);
    (void)fonts.textWidth(path, 24, "Score 1234 \xc4\x90i\xe1\xbb\x83m");
    (void)fonts.renderLine(path, 24, 0, "Level 15");
    (void)fonts.renderLine(path, 36, 2, "GAME OVER \xe2\x9c\x93");
    return 0;
}
