/*
 * Sizes a new node to the visible area once its base initialises.
 */
#include "Stage/scene/Layer.h"

namespace stage {

bool Layer::init() {
    if (!Node::init()) return false;
    coverVisibleArea();
    return true;
}

}  // namespace stage
