#pragma once

#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/render/DrawList.h"
#include "Stage/scene/Node.h"

namespace stage {

class RenderTarget;
class Texture2D;

/// Gets the GPU ready for a screen still to come, so that its first frame costs what any frame
/// costs: the first frame that draws this node uploads every picture given (a picture goes to the
/// GPU the first time it is drawn) and draws through both default programs with every blend mode,
/// on screen and into an off-screen target (drivers build a program's code for each blend and
/// target format the first time they meet them).
///
/// Everything it draws is one point, transparent black: with every blend but the opaque one that
/// changes no pixel, and the opaque draws go first, so put the node below an opaque backdrop (the
/// lowest z of a screen whose backdrop covers it). After that frame it draws nothing. Main thread
/// only.
class WarmUpNode : public Node {
public:
    /// A node that readies `pictures`; autoreleased.
    static WarmUpNode* create(std::vector<RefPtr<Texture2D>> pictures);
    using Node::init;
    bool init(std::vector<RefPtr<Texture2D>> pictures);

    /// True once a list has taken its draws.
    bool hasDrawn() const { return _drawn; }

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;

private:
    /// The point of each picture and of each blend mode, with and without a picture.
    void addPoints(DrawList& list, const AffineTransform& nodeToWorld) const;

    std::vector<RefPtr<Texture2D>> _pictures;
    RefPtr<RenderTarget> _target;
    DrawList _offscreen;
    bool _drawn = false;
};

}  // namespace stage
