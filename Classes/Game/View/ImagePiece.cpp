/*
 * Draws a cell as a sprite with four child decorations, created once in `init` and afterwards only
 * shown, hidden or re-dressed by `setInfo`. The pictures come from the shared `PiecePictures`
 * table, which loads them by the names `getResource` gives. `showRoigach` plays on another layer,
 * so it copies the cell's place, scale and rotation to the effect.
 */
#include "Game/View/ImagePiece.h"

#include "Game/View/Spine2D.h"

ImagePiece* ImagePiece::create(int kind, const bool* flags) {
    return stage::createObject<ImagePiece>(kind, flags);
}

bool ImagePiece::init(int kind, const bool* flags) {
    if (!Sprite::init()) return false;
    _pictures = PiecePictures::shared();
    setTexture(_pictures->cell(kind));
    // All four must exist before `setInfo`, which uses them without a null check.
    for (ImageBorder*& border : _borders) {
        border = ImageBorder::create(kind);
        if (!border) return false;
        addChild(border);
    }
    setInfo(kind, flags);
    return true;
}

const std::string& ImagePiece::getResource(int kind) {
    static const std::array<std::string, 8> files = {"res/Room/I.png", "res/Room/J.png", "res/Room/L.png",
                                                     "res/Room/O.png", "res/Room/S.png", "res/Room/T.png",
                                                     "res/Room/Z.png", "res/Room/G.png"};
    return kind >= 0 && kind < static_cast<int>(files.size()) ? files[kind] : files[4];
}

void ImagePiece::setInfo(int kind, const bool* flags) {
    // Returns before `flags` is read, so a negative kind never touches the array.
    if (kind < 0) {
        setVisible(false);
        return;
    }
    // Most re-dresses keep the picture; the handle tells without a call.
    stage::Texture2D* picture = _pictures->cell(kind);
    if (picture != getTexture()) setTexture(picture);
    setVisible(true);
    for (int side = 0; side < static_cast<int>(_borders.size()); ++side) {
        _borders[side]->setVisible(flags[side]);
        // A hidden decoration keeps its old picture and place until its flag is next true.
        if (flags[side]) _borders[side]->setInfo(kind, side);
    }
}

void ImagePiece::showRoigach(const stage::Color3B& colour, stage::Node* layer) {
    Spine2D* effect =
        Spine2D::create("armature/Roigach/skeleton.json", "armature/Roigach/skeleton.atlas", 1.0f);
    if (!effect) return;
    effect->setSkin("default");
    effect->addAnimation(0, "animation", false, 0);
    const stage::Size& size = getContentSize();
    // The middle of the top edge, (21, 42) in a 42 x 42 cell, is taken from the cell's space into
    // its parent's.
    effect->setPosition(getNodeToParentTransform().apply(stage::Vec2(size.width * 0.5f, size.height)));
    effect->setScale(getScaleX(), getScaleY());
    effect->setRotation(getRotation());
    effect->setColor(colour);
    layer->addChild(effect);
}
