#pragma once

#include <array>

#include "Game/View/PiecePictures.h"
#include "Stage/scene/Sprite.h"

/// A whole piece of four cell pictures in its spawn orientation, centred on its own origin: the
/// next-piece previews and the held piece. It has no picture of its own, so placing or centring
/// it places the piece's centre.
class ImageBrick : public stage::Sprite {
public:
    /// A piece of `kind` (0..6; any other kind is drawn as an S).
    static ImageBrick* create(int kind);
    /// `createBrick()`, then `initBrick(kind)`.
    bool init(int kind);

    /// Creates the four cell sprites, without pictures, and adds them in order.
    void createBrick();
    /// Dresses the four cells for `kind` with one of the operations below (any other kind: `initS`).
    void initBrick(int kind);
    void initI();
    void initJ();
    void initL();
    void initO();
    void initS();
    void initT();
    void initZ();

    /// The cell sprites in creation order.
    const std::array<stage::Sprite*, 4>& getCells() const { return _cells; }

private:
    /// Gives each cell the kind's picture and its place from the kind's row of the layout table.
    void dress(int kind);

    stage::RefPtr<PiecePictures> _pictures;
    std::array<stage::Sprite*, 4> _cells{};
};
