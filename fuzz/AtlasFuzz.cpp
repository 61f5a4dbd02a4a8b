// The texture atlases: the skeleton player's text atlas and the armature player's JSON atlas, each
// read from the same bytes.
#include "Stage/anim/ArmatureAtlas.h"
#include "Stage/anim/TextureAtlas.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    const std::string text(asText(data, size));
    (void)stage::TextureAtlas::parse(text, "fuzz.atlas");
    world.write("fuzz.atlas", text);
    (void)stage::TextureAtlas::load("fuzz.atlas");
    world.write("fuzz_tex.json", text);
    (void)stage::ArmatureAtlas::load("fuzz_tex.json");
    world.reset();
    return 0;
}
