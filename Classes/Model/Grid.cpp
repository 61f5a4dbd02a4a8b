/*
 * Keeps the board as a vector of rows, top row first, while cell ids count from the bottom, and
 * moves a piece by erasing and redrawing it. Drawing stores the landing pivot in _ghostId, and
 * erasing reads it back, so a brick must be erased with the type and rotation it was drawn with
 * before either changes. Placement tests see locked blocks and a piece still drawn alike, so the
 * piece has to be off the board when they run.
 */
#include "Model/Grid.h"

#include <cassert>

#include "Framework/Utils/GameLog.h"
#include "Model/BrickType.h"
#include "Model/GameIds.h"
#include "Model/GameTables.h"
#include "Model/ModelObserver.h"
#include "Model/ModelOutlets.h"

std::shared_ptr<Grid> Grid::create() {
    return std::shared_ptr<Grid>(new Grid());
}

// The rows exist from the start, so a view that reads the board before the first game reads
// empty cells rather than memory that is not there.
Grid::Grid() : _rows(Utility::ROWS) {}

void Grid::init() {
    _rows.assign(Utility::ROWS, Row());
}

const Piece& Grid::operator[](int id) const {
    LOG_INFO("get const Piece");
    return cell(id);
}

bool Grid::cellEmpty(int row, int col) const {
    // The range test comes first because at indexes the row and the cell without a check.
    return Utility::validId(row, col) && at(row, col).isFree();
}

bool Grid::valid(int id, int type, int rotation) const {
    const BrickShape* shape = Utility::getShapeBrick(type);
    if (!shape) return true;
    for (const int offset : (*shape)[rotation]) {
        if (!validCell(id + offset)) return false;
    }
    return true;
}

int Grid::landingId(int id, int type, int rotation) const {
    // A type without a shape fits everywhere and would fall for ever.
    if (!Utility::getShapeBrick(type)) return -1;
    // On an empty board, kind 0 in rotation 0 at pivot 269 steps down by 12 to pivot 5. The next
    // candidate, -7, puts its cells off the board, so 5 is returned.
    int landing = -1;
    for (int candidate = id - Utility::COLUMNS; valid(candidate, type, rotation);
         candidate -= Utility::COLUMNS) {
        landing = candidate;
    }
    return landing;
}

int Grid::detectGhostId(const Brick& brick) const {
    const int ghost = landingId(brick.id, brick.type, brick.rotation);
    LOG_INFO("curId %d shadowId %d", brick.id, ghost);
    return ghost;
}

void Grid::paint(int id, int type, int rotation, const Piece& cell) {
    const BrickShape* shape = Utility::getShapeBrick(type);
    if (!shape) return;
    for (const int offset : (*shape)[rotation]) (*this)[id + offset] = cell;
}

void Grid::drawBrick(const Brick& brick) {
    if (!brick.valid()) return;
    // The landing is computed before the piece is painted, or the piece's own cells would block
    // the fall.
    _ghostId = detectGhostId(brick);
    drawShadow(brick);
    paint(brick.id, brick.type, brick.rotation, Piece{brick.type, brick.serial});
}

void Grid::drawShadow(const Brick& brick) {
    if (brick.type < 0 || _ghostId < 0 || !Utility::validId(brick.id)) return;
    paint(_ghostId, brick.type, brick.rotation, Piece{Piece::GHOST, brick.serial});
}

void Grid::cleanShadow(const Brick& brick) {
    if (brick.type < 0 || _ghostId < 0) return;
    // The ghost may overlap the piece, so this can also blank cells of a piece that is still
    // drawn.
    paint(_ghostId, brick.type, brick.rotation, Piece{});
}

void Grid::cleanBrick(const Brick& brick) {
    if (brick.type < 0) return;
    cleanShadow(brick);
    paint(brick.id, brick.type, brick.rotation, Piece{});
}

int Grid::removeFullLines() {
    assert(g_uiEvents && "set g_uiEvents (g_layerMgr) before the board removes rows: it reports each one");
    int count = 0;
    // Top to bottom: a removal moves only the rows above it, so every row is looked at once and
    // each reported number is the one the row had before the call.
    for (int index = 0; index < Utility::ROWS; ++index) {
        if (_rows[index].check() != Row::FULL) continue;
        const int rowFromBottom = Utility::ROWS - 1 - index;
        LOG_INFO("play efxAnhang %d", rowFromBottom);
        // Posted while the row is still in place. Index 20, for example, is reported as 3.
        // Inserting a fresh row at the top then keeps the count at 24 and moves down only rows
        // already checked.
        ModelObserver::postUIEvent(UIEvent::ROW_REMOVED, intPayload(rowFromBottom));
        _rows.erase(_rows.begin() + index);
        _rows.insert(_rows.begin(), Row());
        ++count;
    }
    return count;
}

TSpinType Grid::detectTSpin(const Brick& brick) const {
    if (brick.type != static_cast<int>(BrickType::T)) return NO_TSPIN;
    const auto& markers = tspinCorners[brick.rotation];
    int front = 0;
    int back = 0;
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) {
            const CellOffset offset = tspinOffsets[k][l];
            // Walls and positions off the board count as occupied, so a T against the side or
            // floor can qualify.
            const bool occupied = !validCell(brick.id + offset.x + Utility::COLUMNS * offset.y);
            if (!occupied) continue;
            if (markers[k][l] == TSPIN_FRONT_CORNER) ++front;
            if (markers[k][l] == TSPIN_BACK_CORNER) ++back;
        }
    }
    // Two front corners and one back corner give TSPIN; one front and two back give TSPIN_MINI.
    // Fewer than three occupied corners give neither.
    if (front == 2 && back >= 1) return TSPIN;
    if (back == 2 && front == 1) return TSPIN_MINI;
    return NO_TSPIN;
}

int Grid::height() const {
    int count = 0;
    for (int index = Utility::ROWS - 1; index >= 0 && _rows[index].check() != Row::EMPTY; --index) ++count;
    return count;
}
