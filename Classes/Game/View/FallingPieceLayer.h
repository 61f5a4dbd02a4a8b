#pragma once

#include "Stage/scene/Node.h"

class BoardView;

/// The layer above the board's cache that holds the falling piece's and its ghost's cells and
/// lines. It does not draw them in child order: the board view draws them where they are, with
/// everything of the board around them, in the board's own order (`BoardView::drawFalling`).
/// Main thread only.
class FallingPieceLayer : public stage::Node {
public:
    /// A layer drawn by `board`; autoreleased.
    static FallingPieceLayer* create(const BoardView& board);
    using Node::init;
    bool init(const BoardView& board);

    /// The board view is gone: the layer draws nothing from now on.
    void forgetBoard() { _board = nullptr; }

    void visit(stage::DrawList& list, const stage::AffineTransform& parentToWorld) override;

private:
    const BoardView* _board = nullptr;
};
