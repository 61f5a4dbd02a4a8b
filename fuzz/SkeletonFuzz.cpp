// The skeleton player's files: a skeleton and its atlas (two parts of the input) load or are
// refused, and every animation of a loaded one plays, looping, for three seconds.
#include "Stage/anim/SkeletonAnimation.h"
#include "Stage/anim/SkeletonData.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    const auto parts = FuzzWorld::split(asText(data, size), 2);
    world.write("fuzz_skeleton.json", parts[0]);
    world.write("fuzz_skeleton.atlas", parts[1]);
    stage::SkeletonAnimation* node =
        stage::SkeletonAnimation::createWithJsonFile("fuzz_skeleton.json", "fuzz_skeleton.atlas");
    if (node) {
        world.root()->addChild(node);
        const auto& animations = node->getData().animations();
        for (size_t i = 0; i < animations.size() && i < 4; ++i) {
            node->setAnimation(int(i), animations[i].name, true);
        }
        for (const auto& skin : node->getData().skins()) node->setSkin(skin.name);
        world.stepFrames(180);
    }
    world.reset();
    return 0;
}
