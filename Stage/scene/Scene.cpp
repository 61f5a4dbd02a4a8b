/*
 * Gives a new scene its size and placement during set-up.
 */
#include "Stage/scene/Scene.h"

namespace stage {

bool Scene::init() {
    if (!Node::init()) return false;
    coverVisibleArea();
    return true;
}

}  // namespace stage
