#pragma once

#include <array>
#include <string>

#include "Game/View/ImageBorder.h"
#include "Game/View/PiecePictures.h"
#include "Stage/math/Color3B.h"
#include "Stage/scene/Sprite.h"

/// One board cell: the picture of a piece kind and, around it, a side decoration for each side
/// that is outlined. The board view keeps 220 of them and re-dresses them on every repaint.
class ImagePiece : public stage::Sprite {
public:
    /// A cell for `kind` with the four side flags (top, left, right, bottom; `flags` points to
    /// four values). A negative kind gives a hidden cell whose decorations have no picture.
    static ImagePiece* create(int kind, const bool* flags);
    bool init(int kind, const bool* flags);

    /// The cell picture of `kind`: "res/Room/I.png" ... "res/Room/Z.png" for 0..6,
    /// "res/Room/G.png" for the ghost (7), "res/Room/S.png" for any other kind.
    static const std::string& getResource(int kind);

    /// Re-dresses the cell. A negative kind hides it and changes nothing else; any other kind shows
    /// its picture and shows decoration s exactly when flags[s] is true (re-dressed for the kind
    /// and placed on its side). Allocates nothing.
    void setInfo(int kind, const bool* flags);

    /// Plays the hard-drop effect once over the cell, tinted with `colour`, at the middle of its top
    /// edge and at its scale, as a child of `layer`: a node whose space is the cell's parent's (the
    /// board keeps its cells in a cache, so what plays goes on a layer above it). The effect
    /// removes itself when it has played.
    void showRoigach(const stage::Color3B& colour, stage::Node* layer);

    /// The decoration of side s (ImageBorder::SIDE_TOP..SIDE_BOTTOM), a child of the cell.
    ImageBorder* getBorder(int side) const { return _borders[side]; }

private:
    stage::RefPtr<PiecePictures> _pictures;
    std::array<ImageBorder*, 4> _borders{};
};
