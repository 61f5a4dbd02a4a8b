/*
 * Turns a layout file into a node tree fitted to the current visible area, and finds buttons and
 * boxes in such a tree. Loading reads the file, centres the root and lays it out against the
 * visible size, and only then walks the tree to set scales. The factors are worked out afresh on
 * each load from the engine's view, so the design resolution has to be set beforehand.
 */
#include "tests/Resources/ScreenLayout.h"

#include <algorithm>

#include "Stage/core/Engine.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/LayoutInfo.h"
#include "Stage/ui/LayoutReader.h"

namespace {

constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;

// An unrecognised mark leaves the node's scale as it was, yet its children are still visited.
void applyScaleMarks(stage::Node* node, const ScreenLayout::Scales& scales) {
    const std::string& mark = stage::LayoutInfo::customPropertyOf(node);
    if (mark.empty()) {
        node->setScale(scales.uniform);
    } else if (mark == "scale") {
        node->setScaleX(scales.fitX);
        node->setScaleY(scales.fitY);
    } else if (mark == "scaleX") {
        node->setScaleX(scales.uniform);
    } else if (mark == "scaleY") {
        node->setScaleY(scales.uniform);
    }
    for (stage::Node* child : node->getChildren()) applyScaleMarks(child, scales);
}

}  // namespace

ScreenLayout::Scales ScreenLayout::scales() {
    const stage::Size visible = stage::Engine::instance().view().getVisibleSize();
    // A 720 x 1600 view gives 1, 1 and 1.25; a 360 x 1280 view gives 0.5, 0.5 and 1. The cap keeps
    // unmarked nodes from growing on wide views.
    return {std::min(visible.width / kDesignWidth, 1.0f), visible.width / kDesignWidth,
            visible.height / kDesignHeight};
}

stage::Node* ScreenLayout::load(const std::string& file) {
    stage::Node* root = stage::LayoutReader::load(file);
    if (!root) return nullptr;
    const stage::View& view = stage::Engine::instance().view();
    const stage::Size visible = view.getVisibleSize();
    root->setAnchorPoint(stage::Vec2(0.5f, 0.5f));
    root->setPosition(view.getVisibleOrigin() + stage::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    stage::LayoutReader::relayout(root, visible);
    applyScaleMarks(root, scales());
    return root;
}

// A null parent yields nullptr, so the result of a failed load can be passed straight in. The
// parent itself is not tested.
stage::Button* ScreenLayout::findButton(stage::Node* parent, int tag) {
    if (!parent) return nullptr;
    for (stage::Node* child : parent->getChildren()) {
        if (auto* button = dynamic_cast<stage::Button*>(child)) {
            if (button->getTag() == tag) return button;
            continue;
        }
        if (stage::Button* found = findButton(child, tag)) return found;
    }
    return nullptr;
}

stage::Rect ScreenLayout::worldBox(const stage::Node* node) {
    return node->getNodeToWorldTransform().apply(stage::Rect(stage::Vec2::zero(), node->getContentSize()));
}
