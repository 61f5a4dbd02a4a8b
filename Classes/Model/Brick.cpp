/*
 * Moves a piece by arithmetic on its pivot's cell id, where a column counts 1 and a row
 * Utility::COLUMNS, lower rows having smaller ids. Sideways moves, drops and turns ask the grid
 * about the piece as a whole, while the one-row fall checks cell by cell. Fields are written only
 * after the test succeeds, so a refused move leaves the brick intact.
 */
#include "Model/Brick.h"

#include <algorithm>

#include "Framework/Utils/GameLog.h"
#include "Framework/Utils/Utils.h"
#include "Model/BrickType.h"
#include "Model/GameTables.h"
#include "Model/Grid.h"

bool Brick::idInBrick(int cellId) const {
    const BrickShape* shape = Utility::getShapeBrick(type);
    if (!shape) return false;
    // The rotation is used as an index unchecked, so it must be 0 to 3 for a kind with a shape.
    const auto& offsets = (*shape)[rotation];
    return std::any_of(offsets.begin(), offsets.end(), [&](int offset) { return id + offset == cellId; });
}

std::string Brick::toString() const {
    return "[id: " + Utils::num2str(id) + " Type: " + Utils::num2str(type) + "]";
}

bool Brick::canMoveLeft(const std::shared_ptr<Grid>& grid) const {
    return grid->valid(id - 1, type, rotation);
}

bool Brick::canMoveRight(const std::shared_ptr<Grid>& grid) const {
    return grid->valid(id + 1, type, rotation);
}

int Brick::shift(int step, const std::shared_ptr<Grid>& grid) {
    if (!grid->valid(id + step, type, rotation)) return -1;
    id += step;
    return id;
}

int Brick::moveLeft(const std::shared_ptr<Grid>& grid) {
    return shift(-1, grid);
}

int Brick::moveRight(const std::shared_ptr<Grid>& grid) {
    return shift(1, grid);
}

bool Brick::canMoveDown(const std::shared_ptr<Grid>& grid) const {
    const BrickShape* shape = Utility::getShapeBrick(type);
    // A kind without a shape has no cells that could be blocked, so it counts as free to fall.
    if (!shape) return true;
    for (const int offset : (*shape)[rotation]) {
        // With 12 columns, pivot 64 and offset 1 occupy cell 65 and test cell 53.
        const int below = id + offset - Utility::COLUMNS;
        // The piece's own cells may be drawn in the board: they never block it.
        if (idInBrick(below)) continue;
        if (!grid->validCell(below)) return false;
    }
    return true;
}

int Brick::moveDown(const std::shared_ptr<Grid>& grid) {
    if (!canMoveDown(grid)) return -1;
    id -= Utility::COLUMNS;
    return id;
}

int Brick::drop(int fromId, const std::shared_ptr<Grid>& grid) const {
    return grid->landingId(fromId, type, rotation);
}

int Brick::hardDrop(const std::shared_ptr<Grid>& grid) {
    const int landing = drop(id, grid);
    if (landing < 0) return -1;
    id = landing;
    return id;
}

int Brick::canRotate(const std::shared_ptr<Grid>& grid) const {
    LOG_INFO("check rotate here");
    if (id >= 0 && type >= 0 && rotation >= 0) {
        const KickTable& kicks = type == static_cast<int>(BrickType::I) ? kickTableI : kickTable;
        LOG_INFO("check rotate");
        const int turned = (rotation + 1) % 4;
        // The row is picked by the rotation before the turn, and the first fit wins, so the order
        // of kicks decides where the piece ends up.
        for (const CellOffset kick : kicks[rotation]) {
            // For pivot 100, the kick (-1, 1) gives 100 - 1 + 12 = 111.
            const int candidate = id + kick.x + Utility::COLUMNS * kick.y;
            if (grid->valid(candidate, type, turned)) {
                LOG_INFO("check rotate success");
                return candidate;
            }
        }
    }
    LOG_INFO("check rotate fail");
    return -1;
}

int Brick::Rotate(const std::shared_ptr<Grid>& grid) {
    const int pivot = canRotate(grid);
    if (pivot == -1) return -1;
    // Rotation and pivot change together, because the kick was tested only for this pair; 3 wraps
    // to 0.
    rotation = (rotation + 1) % 4;
    id = pivot;
    LOG_INFO("check rotate id %s", toString().c_str());
    return pivot;
}
