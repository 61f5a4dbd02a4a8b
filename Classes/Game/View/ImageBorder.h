#pragma once

#include <string>

#include "Game/View/PiecePictures.h"
#include "Stage/scene/Sprite.h"

/// One side decoration of a board cell: the edge picture of a piece kind, turned and placed on
/// the top, left, right or bottom side of its cell (a 42 x 42 cell picture, in the cell's space).
class ImageBorder : public stage::Sprite {
public:
    /// Sides, in the order the cells keep their decorations.
    static constexpr int SIDE_TOP = 0;
    static constexpr int SIDE_LEFT = 1;
    static constexpr int SIDE_RIGHT = 2;
    static constexpr int SIDE_BOTTOM = 3;

    /// A decoration for `kind`, placed as the top side; without a picture for a kind outside 0..6.
    static ImageBorder* create(int kind);
    bool init(int kind);

    /// The decoration picture of `kind` (0..6), "res/Room/shadowI.png" to "res/Room/shadowZ.png";
    /// empty for any other kind.
    static const std::string& getResource(int kind);

    /// `loadTexture(kind)` unless that picture is shown already, then `rotateBorder(side)` unless
    /// the last one put the decoration on `side` for a picture of the width shown now (a repaint
    /// re-dresses many cells with what they show; the place depends on nothing else).
    void setInfo(int kind, int side);
    /// Shows the decoration of `kind` (0..6); any other kind keeps the picture shown now.
    void loadTexture(int kind);
    /// Places and turns the decoration for `side` (SIDE_TOP..SIDE_BOTTOM); a side above 3 does
    /// nothing.
    void rotateBorder(int side);

private:
    stage::RefPtr<PiecePictures> _pictures;
    /// What the last `rotateBorder` did: the side it placed the decoration on (-1 for none yet)
    /// and the picture width it worked the place out for.
    int _placedSide = -1;
    float _placedWidth = 0.0f;
};
