// The armature player's files: skeleton data and its texture atlas data (two parts of the input)
// load or are refused, and each armature built plays its animations for three seconds, the first
// for ever and the others once.
#include "Stage/anim/ArmatureData.h"
#include "Stage/anim/ArmatureFactory.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    const auto parts = FuzzWorld::split(asText(data, size), 2);
    world.write("fuzz_ske.json", parts[0]);
    world.write("fuzz_tex.json", parts[1]);
    stage::ArmatureFactory& factory = stage::ArmatureFactory::instance();
    factory.clear();
    const stage::ArmatureData* skeleton = factory.loadDragonBonesData("fuzz_ske.json", "fuzz");
    factory.loadTextureAtlasData("fuzz_tex.json", "fuzz");
    if (skeleton) {
        for (const auto& armature : skeleton->armatures()) {
            stage::ArmatureDisplay* display = factory.buildArmatureDisplay(armature.name, "fuzz");
            if (!display) continue;
            world.root()->addChild(display);
            for (size_t i = 0; i < armature.animations.size() && i < 4; ++i) {
                display->play(armature.animations[i].name, i == 0 ? 0 : 1);
                world.stepFrames(i == 0 ? 120 : 20);
            }
        }
    }
    factory.clear();
    world.reset();
    return 0;
}
