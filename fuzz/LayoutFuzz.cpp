// The layout files: any text builds a tree or is refused, and a built tree lays out at other sizes
// and runs a few frames on stage.
#include "Stage/scene/Node.h"
#include "Stage/ui/LayoutReader.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    stage::Node* tree = stage::LayoutReader::loadFromText(std::string(asText(data, size)), "fuzz.csb");
    if (tree) {
        world.root()->addChild(tree);
        stage::LayoutReader::relayout(tree, {720, 1280});
        stage::LayoutReader::relayout(tree, {0, 0});
        stage::LayoutReader::relayout(tree, {1, 100000});
        world.stepFrames(3);
    }
    world.reset();
    return 0;
}
