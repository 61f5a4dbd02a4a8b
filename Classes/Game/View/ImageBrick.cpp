/*
 * Draws a whole piece from four child sprites that are made once and then dressed for a kind.
 * Dressing looks up the kind's row in a layout table and scales it by the size of the cell
 * picture. A later `initBrick` reuses the same sprites, since each cell gets a new picture and
 * place.
 */
#include "Game/View/ImageBrick.h"

#include "Model/BrickType.h"

namespace {

// A cell's centre, not its corner: a piece three cells wide has columns at -1, 0 and 1, an even
// width falls on halves.
struct CellPlace {
    float x, y;
};

// The four cells of each kind in its spawn orientation, in units of one cell picture, around the
// piece's centre; indexed by kind.
constexpr std::array<std::array<CellPlace, 4>, 7> kLayouts = {{
    {{{-1.5f, 0}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 0}}},                // I
    {{{-1, -0.5f}, {0, -0.5f}, {1, -0.5f}, {-1, 0.5f}}},             // J
    {{{-1, -0.5f}, {0, -0.5f}, {1, -0.5f}, {1, 0.5f}}},              // L
    {{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}}},  // O
    {{{1, 0.5f}, {0, 0.5f}, {0, -0.5f}, {-1, -0.5f}}},               // S
    {{{-1, -0.5f}, {0, -0.5f}, {1, -0.5f}, {0, 0.5f}}},              // T
    {{{1, -0.5f}, {0, -0.5f}, {0, 0.5f}, {-1, 0.5f}}},               // Z
}};

}  // namespace

ImageBrick* ImageBrick::create(int kind) {
    return stage::createObject<ImageBrick>(kind);
}

bool ImageBrick::init(int kind) {
    if (!Sprite::init()) return false;
    _pictures = PiecePictures::shared();
    createBrick();
    initBrick(kind);
    return true;
}

// Meant to run once, from `init`: a second call would add four more children and lose the pointers
// to the first four.
void ImageBrick::createBrick() {
    for (stage::Sprite*& cell : _cells) {
        cell = stage::Sprite::create();
        addChild(cell);
    }
}

// Any number outside the enum, such as -1 or 7, falls to the S, so `dress` never indexes the table
// out of range.
void ImageBrick::initBrick(int kind) {
    switch (static_cast<BrickType>(kind)) {
        case BrickType::I:
            initI();
            break;
        case BrickType::J:
            initJ();
            break;
        case BrickType::L:
            initL();
            break;
        case BrickType::O:
            initO();
            break;
        case BrickType::T:
            initT();
            break;
        case BrickType::Z:
            initZ();
            break;
        default:
            initS();
            break;
    }
}

void ImageBrick::initI() {
    dress(static_cast<int>(BrickType::I));
}
void ImageBrick::initJ() {
    dress(static_cast<int>(BrickType::J));
}
void ImageBrick::initL() {
    dress(static_cast<int>(BrickType::L));
}
void ImageBrick::initO() {
    dress(static_cast<int>(BrickType::O));
}
void ImageBrick::initS() {
    dress(static_cast<int>(BrickType::S));
}
void ImageBrick::initT() {
    dress(static_cast<int>(BrickType::T));
}
void ImageBrick::initZ() {
    dress(static_cast<int>(BrickType::Z));
}

void ImageBrick::dress(int kind) {
    for (size_t i = 0; i < _cells.size(); ++i) {
        stage::Sprite* cell = _cells[i];
        // The picture goes in first because the size read next follows from it. With a 42 x 42
        // picture the I's cells land at x = -63, -21, 21 and 63, all at y = 0.
        cell->setTexture(_pictures->cell(kind));
        const stage::Size& size = cell->getContentSize();
        cell->setPosition(kLayouts[kind][i].x * size.width, kLayouts[kind][i].y * size.height);
    }
}
