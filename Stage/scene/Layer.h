#pragma once

#include "Stage/scene/Node.h"

namespace stage {

/// A plain full-screen layer: the base of screens and popups. Its content size is the visible size
/// at creation; its bottom-left corner sits at its position, and it scales about its centre.
class Layer : public Node {
public:
    static Layer* create() { return createObject<Layer>(); }
    bool init() override;
};

}  // namespace stage
