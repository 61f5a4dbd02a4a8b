#pragma once

#include "Stage/scene/Node.h"

namespace stage {

/// The root of what is on screen. The engine runs one scene at a time (`Engine::runWithScene`,
/// `Engine::replaceScene`). A scene covers the visible area: its content size is the visible size
/// at creation and its bottom-left corner sits at its position, (0, 0) by default.
class Scene : public Node {
public:
    static Scene* create() { return createObject<Scene>(); }
    bool init() override;
};

}  // namespace stage
