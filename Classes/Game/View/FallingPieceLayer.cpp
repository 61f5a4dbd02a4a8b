/*
 * Hands a scene node's drawing over to the board view it was created for, and draws nothing while
 * hidden or after that board is gone.
 */
#include "Game/View/FallingPieceLayer.h"

#include "Game/View/BoardView.h"

FallingPieceLayer* FallingPieceLayer::create(const BoardView& board) {
    return stage::createObject<FallingPieceLayer>(board);
}

bool FallingPieceLayer::init(const BoardView& board) {
    if (!Node::init()) return false;
    _board = &board;
    return true;
}

void FallingPieceLayer::visit(stage::DrawList& list, const stage::AffineTransform& parentToWorld) {
    if (isVisible() && _board) _board->drawFalling(list, parentToWorld);
}
