#include "Stage/ui/LayoutInfo.h"

#include "Stage/scene/Node.h"

namespace stage {

LayoutInfo* LayoutInfo::attachTo(Node* node) {
    auto* info = new LayoutInfo();
    node->setUserObject(info);
    info->release();
    return info;
}

LayoutInfo* LayoutInfo::of(const Node* node) {
    return node ? dynamic_cast<LayoutInfo*>(node->getUserObject()) : nullptr;
}

const std::string& LayoutInfo::customPropertyOf(const Node* node) {
    static const std::string none;
    const LayoutInfo* info = of(node);
    return info ? info->customProperty : none;
}

bool LayoutInfo::hasPercentages() const {
    return positionX.isPercent || positionY.isPercent || (hasSize && (width.isPercent || height.isPercent));
}

void LayoutInfo::applyPercentages(Node* node, const Size& parentSize) const {
    // Both axes of a size come from the file: a text's size is the area it wraps in, which its
    // measured content size is not.
    if (hasSize && (width.isPercent || height.isPercent)) {
        node->setContentSize(Size(width.resolve(parentSize.width), height.resolve(parentSize.height)));
    }
    if (positionX.isPercent || positionY.isPercent) {
        const Vec2 current = node->getPosition();
        node->setPosition(positionX.isPercent ? positionX.resolve(parentSize.width) : current.x,
                          positionY.isPercent ? positionY.resolve(parentSize.height) : current.y);
    }
}

}  // namespace stage
