/*
 * Records a set of tiny transparent draws once, so their set-up cost falls in the frame that takes
 * them. `init` keeps the pictures and makes the target; the first visible `visit` sends the same
 * points through `addPoints` twice, into the node's own off-screen list and then into the
 * caller's. `_drawn` turns later visits into no-ops, while the picture references stay held as
 * long as the node lives.
 */
#include "Stage/scene/WarmUpNode.h"

#include <utility>

#include "Stage/render/RenderTarget.h"
#include "Stage/render/Texture2D.h"

namespace stage {

namespace {

constexpr BlendMode kBlends[] = {BlendMode::Opaque, BlendMode::Premultiplied, BlendMode::Alpha,
                                 BlendMode::Additive};
/// The off-screen target's side in pixels.
constexpr int kTargetSide = 4;

}  // namespace

WarmUpNode* WarmUpNode::create(std::vector<RefPtr<Texture2D>> pictures) {
    return createObject<WarmUpNode>(std::move(pictures));
}

bool WarmUpNode::init(std::vector<RefPtr<Texture2D>> pictures) {
    if (!Node::init()) return false;
    _pictures = std::move(pictures);
    _target = RenderTarget::create();
    return true;
}

void WarmUpNode::addPoints(DrawList& list, const AffineTransform& nodeToWorld) const {
    const Color4B clear(0, 0, 0, 0);
    const Size point(1, 1);
    // The opaque draws first, so that what this node draws after them blends over nothing but
    // transparent black too.
    const Texture2D* first = _pictures.empty() ? nullptr : _pictures.front().get();
    // Three pictures give 4 * 2 + 3 = 11 boxes; with none, only the 4 untextured ones remain.
    for (const BlendMode blend : kBlends) {
        list.addBox(nullptr, nullptr, blend, nodeToWorld, point, clear);
        if (first) list.addBox(first, nullptr, blend, nodeToWorld, point, clear);
    }
    for (const RefPtr<Texture2D>& picture : _pictures) {
        list.addBox(picture.get(), nullptr, BlendMode::Premultiplied, nodeToWorld, point, clear);
    }
}

void WarmUpNode::visit(DrawList& list, const AffineTransform& parentToWorld) {
    // A hidden node returns before `_drawn` is set, so it still does its work once shown.
    if (_drawn || !isVisible()) return;
    _drawn = true;
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    // An unusable target skips only the off-screen part; as `_drawn` is already set, that part is
    // not tried again.
    if (!_target->isUnusable()) {
        _target->resize(kTargetSide, kTargetSide);
        _offscreen.clear();
        _offscreen.setPointsPerPixel(1);
        _offscreen.setTargetPixels(Rect(0, 0, kTargetSide, kTargetSide), kTargetSide, kTargetSide);
        addPoints(_offscreen, AffineTransform::identity());
        // The pass takes pointers to the target and list, both members, so they outlast this call.
        list.addPass({_target.get(), &_offscreen, 1, {}});
        // Shown as a cache's picture is, opaque and blended.
        for (const BlendMode blend : {BlendMode::Opaque, BlendMode::Premultiplied}) {
            list.addBox(_target->texture(), nullptr, blend, nodeToWorld, Size(1, 1), Color4B(0, 0, 0, 0),
                        TexCoordBox{0, 1, 1, 0});
        }
    }
    addPoints(list, nodeToWorld);
}

}  // namespace stage
