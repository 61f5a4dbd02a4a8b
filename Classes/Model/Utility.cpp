#include "Model/Utility.h"

namespace {

// Every shape holds its pivot (offset 0) and reaches at most two columns from it, so a cell that
// runs off the playfield lands on a wall column and is blocked there.
constexpr std::array<BrickShape, 7> kShapes = {{
    // I
    {{{-1, 0, 1, 2}, {12, 0, -12, -24}, {-2, -1, 0, 1}, {-12, -24, 0, 12}}},
    // J
    {{{11, -1, 0, 1}, {12, 13, 0, -12}, {-1, 0, 1, -11}, {12, 0, -12, -13}}},
    // L
    {{{-1, 0, 1, 13}, {12, 0, -12, -11}, {-1, 0, 1, -13}, {11, 12, 0, -12}}},
    // O: the pivot is the bottom-left cell in every rotation
    {{{0, 1, 12, 13}, {0, 1, 12, 13}, {0, 1, 12, 13}, {0, 1, 12, 13}}},
    // S
    {{{-1, 0, 12, 13}, {12, 0, 1, -11}, {0, 1, -12, -13}, {11, -1, 0, -12}}},
    // T
    {{{-1, 0, 1, 12}, {12, 0, -12, 1}, {-1, 0, 1, -12}, {12, 0, -12, -1}}},
    // Z
    {{{11, 12, 0, 1}, {13, 1, 0, -12}, {-1, 0, -12, -11}, {12, 0, -1, -13}}},
}};

}  // namespace

const BrickShape* Utility::getShapeBrick(int type) {
    if (type < 0 || type >= static_cast<int>(kShapes.size())) return nullptr;
    return &kShapes[type];
}
