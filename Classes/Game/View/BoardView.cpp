#include "Game/View/BoardView.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Game/View/FallingPieceLayer.h"
#include "Game/View/ImagePiece.h"
#include "Model/Grid.h"
#include "Stage/core/Engine.h"
#include "Stage/host/Device.h"
#include "Stage/render/DrawList.h"
#include "Stage/scene/CachedLayer.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/ImageView.h"

namespace {

/// A point of a cell's outline relative to the cell's box (x, y lower-left, w, h):
/// (x + xw * w + dx, y + yh * h + dy).
struct OutlinePoint {
    float xw, dx, yh, dy;
};
struct OutlineLine {
    OutlinePoint from, to;
};
/// The lines of one draw operation in drawing order: the joints in the piece's colour, then the
/// white sides.
struct Outline {
    int colouredCount;
    std::array<OutlineLine, 3> coloured;
    int whiteCount;
    std::array<OutlineLine, 4> white;
};

constexpr OutlinePoint at(float xw, float dx, float yh, float dy) {
    return {xw, dx, yh, dy};
}

// Shorthands for the lines every operation shares. White sides sit 1 point inside the cell's edge;
// where a side meets a joint it runs on by 3 to 3.5 points towards the neighbour, so the outline of
// the whole piece has no break across the gap between its cells. A joint is covered in the piece's
// colour, 2 points in from each end.
constexpr OutlineLine kJointTop = {at(0, 2, 1, 0), at(1, -2, 1, 0)};
constexpr OutlineLine kJointLeft = {at(0, 0, 0, 2), at(0, 0, 1, -2)};
constexpr OutlineLine kJointRight = {at(1, 0, 1, -2), at(1, 0, 0, 2)};
constexpr OutlineLine kJointBottom = {at(1, -2, 0, 0), at(0, 2, 0, 0)};
// The bottom joint of the one-side operations stops 3 points short of the right end.
constexpr OutlineLine kJointBottomShort = {at(1, -3, 0, 0), at(0, 2, 0, 0)};

// Indexed by type code, 0..14.
constexpr std::array<Outline, BoardView::OUTLINE_CODES> kOutlines = {{
    // 0 top, left, right, bottom
    {0,
     {},
     4,
     {{{at(0, 1, 0, 0), at(0, 1, 1, 0)},
       {at(0, 1, 1, -1), at(1, -1, 1, -1)},
       {at(1, -1, 1, 0), at(1, -1, 0, 0)},
       {at(1, -1, 0, 1), at(0, 0, 0, 1)}}}},
    // 1 top, left, right
    {1,
     {{kJointBottom}},
     3,
     {{{at(0, 1, 0, -3), at(0, 1, 1, 0)},
       {at(0, 1, 1, -1), at(1, -1, 1, -1)},
       {at(1, -1, 1, 0), at(1, -1, 0, -3)}}}},
    // 2 top, right, bottom
    {1,
     {{kJointLeft}},
     3,
     {{{at(0, -3.5f, 1, -1), at(1, -1, 1, -1)},
       {at(1, -1, 1, 0), at(1, -1, 0, 0)},
       {at(1, -1, 0, 1), at(0, -3.5f, 0, 1)}}}},
    // 3 top, left, bottom
    {1,
     {{kJointRight}},
     3,
     {{{at(0, 1, 0, 0), at(0, 1, 1, 0)},
       {at(0, 1, 1, -1), at(1, 3.5f, 1, -1)},
       {at(1, 3.5f, 0, 1), at(0, 0, 0, 1)}}}},
    // 4 left, right, bottom
    {1,
     {{kJointTop}},
     3,
     {{{at(0, 1, 0, 0), at(0, 1, 1, 3.5f)},
       {at(1, -1, 1, 3.5f), at(1, -1, 0, 0)},
       {at(1, -1, 0, 1), at(0, 0, 0, 1)}}}},
    // 5 top, bottom
    {2,
     {{kJointLeft, kJointRight}},
     2,
     {{{at(0, -3.5f, 1, -1), at(1, 3.5f, 1, -1)}, {at(1, 3.5f, 0, 1), at(0, -3.5f, 0, 1)}}}},
    // 6 left, right
    {2,
     {{kJointTop, kJointBottom}},
     2,
     {{{at(0, 1, 0, -3.5f), at(0, 1, 1, 3.5f)}, {at(1, -1, 1, 3.5f), at(1, -1, 0, -3.5f)}}}},
    // 7 left, bottom
    {2,
     {{kJointTop, kJointRight}},
     2,
     {{{at(0, 1, 0, 0), at(0, 1, 1, 3.5f)}, {at(1, 3.5f, 0, 1), at(0, 0, 0, 1)}}}},
    // 8 right, bottom
    {2,
     {{kJointLeft, kJointTop}},
     2,
     {{{at(1, -1, 1, 3.5f), at(1, -1, 0, 0)}, {at(1, -1, 0, 1), at(0, -3.5f, 0, 1)}}}},
    // 9 top, left
    {2,
     {{kJointRight, kJointBottom}},
     2,
     {{{at(0, 1, 0, -3.5f), at(0, 1, 1, 0)}, {at(0, 1, 1, -1), at(1, 3.5f, 1, -1)}}}},
    // 10 top, right
    {2,
     {{kJointLeft, kJointBottom}},
     2,
     {{{at(0, -3.5f, 1, -1), at(1, -1, 1, -1)}, {at(1, -1, 1, 0), at(1, -1, 0, -3.5f)}}}},
    // 11 top
    {3, {{kJointLeft, kJointRight, kJointBottomShort}}, 1, {{{at(0, -3.5f, 1, -1), at(1, 3.5f, 1, -1)}}}},
    // 12 left
    {3, {{kJointTop, kJointRight, kJointBottomShort}}, 1, {{{at(0, 1, 0, -3.5f), at(0, 1, 1, 3.5f)}}}},
    // 13 right
    {3, {{kJointLeft, kJointTop, kJointBottomShort}}, 1, {{{at(1, -1, 1, 3.5f), at(1, -1, 0, -3.5f)}}}},
    // 14 bottom
    {3, {{kJointLeft, kJointTop, kJointRight}}, 1, {{{at(1, 3.5f, 0, 1), at(0, -3.5f, 0, 1)}}}},
}};

// The O's corners (codes 7..10): its two joints run on into the middle of the square, where the
// four cells meet, so that the gap there is covered too. White sides as for the other kinds.
constexpr int kFirstCornerCode = 7;
constexpr std::array<std::array<OutlineLine, 2>, 4> kSquareCornerJoints = {{
    // 7 left, bottom: the bottom-left cell
    {{{at(0, 2, 1, 1), at(1, 3.5f, 1, 1)}, {at(1, 0, 1, 3.5f), at(1, 0, 0, 2)}}},
    // 8 right, bottom: the bottom-right cell
    {{{at(0, 0, 0, 2), at(0, 0, 1, 3.5f)}, {at(0, -3.5f, 1, 0), at(1, -2, 1, 0)}}},
    // 9 top, left: the top-left cell
    {{{at(1, 0, 1, -2), at(1, 0, 0, -3.5f)}, {at(1, 2, 0, 0), at(0, 2, 0, 0)}}},
    // 10 top, right: the top-right cell
    {{{at(0, 0, 0, -3.5f), at(0, 0, 1, -2)}, {at(1, -1, 0, 0), at(0, -3.5f, 0, 0)}}},
}};

constexpr int kSquareKind = 3;

// Each cell's lines fit the room of its slot in the line layer.
constexpr bool outlinesFitTheirSlots() {
    for (const Outline& outline : kOutlines) {
        if (outline.colouredCount + outline.whiteCount > BoardView::MAX_LINES_PER_CELL) return false;
    }
    return true;
}
static_assert(outlinesFitTheirSlots(), "an outline draws more lines than BoardView::MAX_LINES_PER_CELL");
static_assert(BoardView::SHOWN_CELLS <= 256, "stale cells are listed as bytes");

/// The board's shadow in the layout, found by its picture (the control has no name).
const char* const kBoardShadowPicture = "res/Room/shadowS1.png";

/// Flags the sides of `cell` at view index `index` that get a white outline (top, left, right,
/// bottom) and returns how many: only blocks get outlines (ghosts, empty cells and walls do not),
/// on each side where the wall, the floor, another piece or the falling piece's own ghost lies.
/// `at(i)` is the cell at view index i.
template <typename At>
int outlinedSides(int index, const Piece& cell, const At& at, bool* flags) {
    if (cell.type < 0 || cell.type >= Piece::GHOST) return 0;
    const int row = index / BoardView::COLUMNS, column = index % BoardView::COLUMNS + 1;
    const auto outlined = [&](int neighbour) {
        const Piece& other = at(neighbour);
        return other.serial != cell.serial || other.type == Piece::GHOST;
    };
    flags[0] = outlined(index + BoardView::COLUMNS);
    flags[1] = column == 1 || outlined(index - 1);
    flags[2] = column == BoardView::COLUMNS || outlined(index + 1);
    flags[3] = row == 0 || outlined(index - BoardView::COLUMNS);
    return int(flags[0]) + int(flags[1]) + int(flags[2]) + int(flags[3]);
}

}  // namespace

void BoardView::build(stage::ImageView* background, stage::ImageView* marker, float scaleX, float scaleY) {
    // The marker only says where the board starts.
    marker->setVisible(false);
    const float pitchX = scaleX * CELL_PITCH, pitchY = scaleY * CELL_PITCH;
    // The cache covers the board: the cells with a pitch around them for what they draw past
    // their edges, the board's shadow and its well. It draws, below the cells and lines, what
    // never changes under them: the screen's backdrop there, the shadow and the well, so one
    // opaque picture stands for all the layers the board is drawn over. "imgBG" draws the rest of
    // the backdrop around it (the picture moves to a sprite with a hole where the cache lies), and
    // its other controls stay outside: none of them overlaps the board, so drawing them after it
    // shows the same.
    std::vector<stage::Node*> underBoard;
    const stage::Vec2 origin = marker->getPosition();
    stage::Rect area(origin.x - pitchX, origin.y - pitchY, pitchX * (COLUMNS + 1), pitchY * (SHOWN_ROWS + 1));
    for (stage::Node* child : background->getChildren()) {
        auto* image = dynamic_cast<stage::ImageView*>(child);
        if (image && (image->getName() == "imgWell" || image->getPictureFile() == kBoardShadowPicture)) {
            underBoard.push_back(image);
            area = area.unionWithRect(image->getBoundingBox());
        }
    }
    _cache = stage::CachedLayer::create(area);
    _cache->setOpaque(background->getTexture() != nullptr);
    if (stage::Texture2D* picture = background->getTexture()) {
        const stage::Size& screen = background->getContentSize();
        const auto backdrop = [&] {
            stage::Sprite* sprite = stage::Sprite::createWithTexture(picture);
            sprite->setAnchorPoint(stage::Vec2::zero());
            sprite->setScale(screen.width / picture->getContentSize().width,
                             screen.height / picture->getContentSize().height);
            sprite->setColor(background->getColor());
            sprite->setOpacity(background->getOpacity());
            return sprite;
        };
        stage::Sprite* around = backdrop();
        // The hole in the sprite's own space, where its scale stretches the picture.
        const stage::Rect hole = around->getNodeToParentTransform().inverted().apply(area);
        around->setHole(hole);
        background->addChild(around, -1);
        stage::Sprite* under = backdrop();
        _cache->addChild(under);
        _underBoard.push_back(under);
        background->clearPicture();
    }
    background->addChild(_cache, -1);
    for (stage::Node* image : underBoard) {
        // Held while it moves: removing it hands the parent's reference to the pool.
        const stage::RefPtr<stage::Node> kept(image);
        background->removeChild(image, false);
        _cache->addChild(image);
        _underBoard.push_back(image);
    }
    // Above the cache, in its space (the cells'): the falling piece and its ghost, which move on
    // their own and so never enter the cache, then the effects, so an effect goes where its cell is.
    _fallingLayer = FallingPieceLayer::create(*this);
    background->addChild(_fallingLayer, -1);
    _effectLayer = stage::Node::create();
    background->addChild(_effectLayer, -1);

    const bool allSides[4] = {true, true, true, true};
    for (int row = 0; row < BUILT_ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            ImagePiece* cell = ImagePiece::create(Piece::EMPTY, allSides);
            assert(cell && "a board cell is a plain sprite and cannot fail to be made");
            cell->setScaleX(scaleX);
            cell->setScaleY(scaleY);
            cell->setPosition(origin.x + pitchX * static_cast<float>(column),
                              origin.y + pitchY * static_cast<float>(row));
            cell->setVisible(false);
            _cells[row * COLUMNS + column] = cell;
            _cache->addChild(cell);
        }
    }
    // The falling piece's four cells and its ghost's four, dressed at whichever places they take.
    for (ImagePiece*& cell : _fallingCells) {
        cell = ImagePiece::create(Piece::EMPTY, allSides);
        assert(cell && "a board cell is a plain sprite and cannot fail to be made");
        cell->setScaleX(scaleX);
        cell->setScaleY(scaleY);
        cell->setVisible(false);
        _fallingLayer->addChild(cell);
    }
    _fallingAt.fill(-1);
}

void BoardView::resetLines() {
    if (!_lineLayer) {
        _lineLayer = stage::DrawNode::create(2);
        // A slot per shown cell, by view index: a cell's outline is redrawn without touching the
        // others, and the slots draw in the order a repaint of every cell would stroke them.
        _lineLayer->setSlots(COLUMNS * SHOWN_ROWS, MAX_LINES_PER_CELL);
        _cache->addChild(_lineLayer);
        _fallingLines = stage::DrawNode::create(2);
        _fallingLines->setSlots(FALLING_CELLS, MAX_LINES_PER_CELL);
        _fallingLayer->addChild(_fallingLines);
    }
    _lineLayer->clear();
    _lineLayer->setLineWidth(outlineWidth());
    _fallingLines->clear();
    _fallingLines->setLineWidth(outlineWidth());
    // The lines are gone: the next repaint draws the whole board again.
    _paintedValid = false;
}

float BoardView::outlineWidth() {
    const stage::Size window = stage::Engine::instance().view().getFrameSize();
    const float density = stage::Device::instance().screenDensity();
    if (density > 480) return 6;
    if (density > 320) return 4;
    return window.height / window.width < 1.6f ? 6 : 2;
}

void BoardView::markStale(int index) {
    if (index < 0 || index >= COLUMNS * SHOWN_ROWS || _isStale[index]) return;
    _isStale[index] = true;
    _staleCells[_staleCount++] = static_cast<uint8_t>(index);
}

bool BoardView::boardChanged(const Grid& grid, int fallingSerial) {
    // Two ints and no padding: equal 64-bit words are equal cells.
    static_assert(std::has_unique_object_representations_v<Piece> && sizeof(Piece) == sizeof(uint64_t));
    bool changed = false;
    _nextFallingCount = 0;
    for (int row = 0; row < BUILT_ROWS; ++row) {
        // The row's playfield (columns 1..10) lies in view order, as the painted copy keeps it. The
        // falling piece and its ghost are taken out of it (left empty) and listed apart. Most rows
        // are as painted: their words are compared without a branch per cell.
        const Piece* model = grid.row(row).cells() + 1;
        Piece* painted = &_paintedCells[static_cast<size_t>(row * COLUMNS)];
        std::array<Piece, COLUMNS> settled;
        uint64_t difference = 0;
        for (int column = 0; column < COLUMNS; ++column) {
            settled[column] = model[column];
            if (settled[column].type == Piece::GHOST || settled[column].serial == fallingSerial) {
                if (_nextFallingCount < FALLING_CELLS)
                    _nextFalling[_nextFallingCount++] = {row * COLUMNS + column, settled[column]};
                settled[column] = Piece{};
            }
            uint64_t now = 0, before = 0;
            std::memcpy(&now, &settled[column], sizeof now);
            std::memcpy(&before, painted + column, sizeof before);
            difference |= now ^ before;
        }
        if (difference == 0) continue;
        for (int column = 1; column <= COLUMNS; ++column) {
            const Piece& cell = settled[column - 1];
            const int index = row * COLUMNS + column - 1;
            Piece& paintedCell = painted[column - 1];
            if (cell.type == paintedCell.type && cell.serial == paintedCell.serial) continue;
            paintedCell = cell;
            changed = true;
            // A cell's outline reads its four neighbours, so they are looked at again too (markStale
            // skips row 21, which is never shown); the walls are never read.
            markStale(index);
            markStale(index - COLUMNS);
            markStale(index + COLUMNS);
            if (column > 1) markStale(index - 1);
            if (column < COLUMNS) markStale(index + 1);
        }
    }
    return changed;
}

bool BoardView::fallingChanged() const {
    if (_nextFallingCount != _fallingCount) return true;
    for (int i = 0; i < _fallingCount; ++i) {
        const FallingCell &now = _nextFalling[i], &before = _falling[i];
        if (now.index != before.index || now.piece.type != before.piece.type ||
            now.piece.serial != before.piece.serial)
            return true;
    }
    return false;
}

bool BoardView::repaintCell(int index, bool always) {
    const Piece& cell = _paintedCells[index];
    bool flags[4] = {false, false, false, false};
    const int count = outlinedSides(
        index, cell, [this](int at) -> const Piece& { return _paintedCells[at]; }, flags);
    uint8_t sides = 0;
    for (int side = 0; side < 4; ++side) sides |= static_cast<uint8_t>(flags[side] ? 1 << side : 0);
    CellDress& dress = _dresses[index];
    if (!always && dress.kind == cell.type && dress.sides == sides) return false;
    dress = {cell.type, sides};
    _cells[index]->setInfo(cell.type, flags);
    _lineLayer->clearSlot(static_cast<size_t>(index));
    if (count > 0) drawOutline(index, cell.type, outlineCode(count, flags));
    return true;
}

void BoardView::repaintFalling() {
    for (int i = 0; i < _fallingCount; ++i) _fallingAt[static_cast<size_t>(_falling[i].index)] = -1;
    _falling = _nextFalling;
    _fallingCount = _nextFallingCount;
    for (int i = 0; i < _fallingCount; ++i)
        _fallingAt[static_cast<size_t>(_falling[i].index)] = static_cast<int8_t>(i);
    // The falling piece's neighbours of its own are in the list; all others are as painted.
    const auto at = [this](int index) -> const Piece& {
        const int slot = _fallingAt[static_cast<size_t>(index)];
        return slot >= 0 ? _falling[static_cast<size_t>(slot)].piece
                         : _paintedCells[static_cast<size_t>(index)];
    };
    for (int i = 0; i < FALLING_CELLS; ++i) {
        ImagePiece* sprite = _fallingCells[static_cast<size_t>(i)];
        _fallingLines->clearSlot(static_cast<size_t>(i));
        // Row 21 is read for the outlines but never shown.
        if (i >= _fallingCount || _falling[i].index >= SHOWN_CELLS) {
            sprite->setVisible(false);
            continue;
        }
        const FallingCell& cell = _falling[static_cast<size_t>(i)];
        bool flags[4] = {false, false, false, false};
        const int count = outlinedSides(cell.index, cell.piece, at, flags);
        sprite->setPosition(_cells[static_cast<size_t>(cell.index)]->getPosition());
        sprite->setInfo(cell.piece.type, flags);
        if (count > 0)
            strokeOutline(*_fallingLines, static_cast<size_t>(i), sprite->getBoundingBox(), cell.piece.type,
                          outlineCode(count, flags));
    }
}

bool BoardView::repaint(const Grid& grid, int fallingSerial) {
    const bool whole = !_paintedValid || _lineLayer->getLineWidth() != outlineWidth();
    const bool settledChanged = boardChanged(grid, fallingSerial);
    const bool falling = whole || fallingChanged();
    // Many repaints follow an event that left the board as it was; those return here.
    if (!settledChanged && !falling) return false;
    bool repainted = false;
    if (whole) {
        resetLines();
        for (int index = 0; index < SHOWN_CELLS; ++index) repaintCell(index, true);
        repainted = true;
        _changedWhole = true;
    } else {
        for (int i = 0; i < _staleCount; ++i) {
            const int index = _staleCells[i];
            if (!repaintCell(index, false)) continue;
            repainted = true;
            _changed.add(index);
        }
    }
    for (int i = 0; i < _staleCount; ++i) _isStale[_staleCells[i]] = false;
    _staleCount = 0;
    _paintedValid = true;
    if (falling) repaintFalling();
    return repainted;
}

BoardView::~BoardView() {
    // The layer belongs to the scene and may outlive this view by a little.
    if (_fallingLayer) _fallingLayer->forgetBoard();
}

void BoardView::CellSpan::add(int index) {
    rows[0] = std::min(rows[0], index / COLUMNS);
    rows[1] = std::max(rows[1], index / COLUMNS);
    columns[0] = std::min(columns[0], index % COLUMNS);
    columns[1] = std::max(columns[1], index % COLUMNS);
}

stage::Rect BoardView::areaAround(const CellSpan& span, float pitches) const {
    const stage::Vec2 first = _cells[0]->getPosition();
    const float pitchX = _cells[1]->getPositionX() - first.x;
    const float pitchY = _cells[COLUMNS]->getPositionY() - first.y;
    const float left = first.x + pitchX * (static_cast<float>(span.columns[0]) - pitches);
    const float right = first.x + pitchX * (static_cast<float>(span.columns[1]) + pitches);
    const float bottom = first.y + pitchY * (static_cast<float>(span.rows[0]) - pitches);
    const float top = first.y + pitchY * (static_cast<float>(span.rows[1]) + pitches);
    return {left, bottom, right - left, top - bottom};
}

void BoardView::drawFalling(stage::DrawList& list, const stage::AffineTransform& parentToWorld) const {
    const stage::AffineTransform fallingToWorld = parentToWorld * _fallingLayer->getNodeToParentTransform();
    // A window starts from the opaque backdrop, so it draws everything that lies in it and windows
    // may overlap; over a board picture that lets what is under it show, only the falling cells.
    if (!list.hasTargetPixels() || !_cache->isOpaque()) {
        for (stage::Node* child : _fallingLayer->getChildren()) child->visit(list, fallingToWorld);
        return;
    }
    CellSpan piece, ghost;
    for (int i = 0; i < _fallingCount; ++i) {
        const FallingCell& cell = _falling[static_cast<size_t>(i)];
        if (cell.index >= SHOWN_CELLS) continue;
        (cell.piece.type == Piece::GHOST ? ghost : piece).add(cell.index);
    }
    const stage::AffineTransform cacheToWorld = parentToWorld * _cache->getNodeToParentTransform();
    if (_wholeBoardWindow && !(piece.empty() && ghost.empty())) {
        piece.add(0);
        piece.add(SHOWN_CELLS - 1);
        ghost = CellSpan{};
    }
    const stage::PixelBox unclipped = list.clip();
    for (const CellSpan* span : {&ghost, &piece}) {
        if (!span->empty()) drawWindow(list, cacheToWorld, fallingToWorld, *span);
    }
    list.setClip(unclipped);
}

void BoardView::drawWindow(stage::DrawList& list, const stage::AffineTransform& cacheToWorld,
                           const stage::AffineTransform& fallingToWorld, const CellSpan& span) const {
    // A whole pitch out from the cells' centres: their own boxes, and what they draw past them
    // (side decorations, the lines' width), lie inside. Inside the cache's picture too: around
    // it, "imgBG" draws the backdrop already.
    const stage::Rect area = areaAround(span, 1.0f);
    const stage::PixelBox window =
        stage::cutTogether(list.pixelsCovering(cacheToWorld.apply(area)),
                           list.pixelsCovering(cacheToWorld.apply(_cache->area())));
    if (window.empty()) return;
    list.setClip(window);
    // The pictures under the board that reach into the window (the shadow lies below the well).
    for (stage::Node* node : _underBoard) {
        if (node->getBoundingBox().intersectsRect(area)) node->visit(list, cacheToWorld);
    }
    // A cell beyond the window's each way: what those draw past their edges reaches into it.
    const int firstRow = std::max(0, span.rows[0] - 1), lastRow = std::min(SHOWN_ROWS - 1, span.rows[1] + 1);
    const int firstColumn = std::max(0, span.columns[0] - 1);
    const int lastColumn = std::min(COLUMNS - 1, span.columns[1] + 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int index = row * COLUMNS + column;
            const int slot = _fallingAt[static_cast<size_t>(index)];
            if (slot >= 0) {
                _fallingCells[static_cast<size_t>(slot)]->visit(list, fallingToWorld);
            } else {
                _cells[static_cast<size_t>(index)]->visit(list, cacheToWorld);
            }
        }
    }
    const auto width = static_cast<size_t>(lastColumn - firstColumn + 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        _lineLayer->visitSlots(list, cacheToWorld, static_cast<size_t>(row * COLUMNS + firstColumn), width);
    }
    _fallingLines->visit(list, fallingToWorld);
}

ImagePiece* BoardView::cell(int index) const {
    const int slot = index >= 0 && index < COLUMNS * BUILT_ROWS ? _fallingAt[static_cast<size_t>(index)] : -1;
    if (slot >= 0 && index < SHOWN_CELLS) return _fallingCells[static_cast<size_t>(slot)];
    return _cells[static_cast<size_t>(index)];
}

void BoardView::markCacheDirty() {
    if (_changedWhole || _changed.empty()) {
        _cache->markDirty();
    } else {
        // The cells re-dressed, a cell more each way for what a cell draws past its edges (its
        // side decorations, the lines' ends and width).
        _cache->markDirty(areaAround(_changed, 1.5f));
    }
    forgetChanges();
}

void BoardView::forgetChanges() {
    _changedWhole = false;
    _changed = CellSpan{};
}

void BoardView::clear() {
    forgetChanges();
    _lineLayer->clear();
    _fallingLines->clear();
    _paintedValid = false;
    _cache->markDirty();
    for (ImagePiece* cell : _cells) cell->setVisible(false);
    for (ImagePiece* cell : _fallingCells) cell->setVisible(false);
    for (int i = 0; i < _fallingCount; ++i) _fallingAt[static_cast<size_t>(_falling[i].index)] = -1;
    _fallingCount = 0;
}

stage::Color3B BoardView::colorOf(int kind) {
    static constexpr std::array<stage::Color3B, 7> colours = {{
        {48, 155, 255},
        {238, 89, 8},
        {43, 83, 173},
        {255, 174, 0},
        {6, 175, 9},
        {243, 88, 219},
        {219, 34, 34},
    }};
    assert(kind >= 0 && kind < static_cast<int>(colours.size()) && "colorOf takes a piece kind, 0 to 6");
    return colours[static_cast<size_t>(kind) % colours.size()];
}

int BoardView::outlineCode(int count, const bool* flags) {
    const bool top = flags[0], left = flags[1], right = flags[2], bottom = flags[3];
    switch (count) {
        case 4:
            return 0;
        case 3:
            if (!top) return 4;
            if (!left) return 2;
            if (!right) return 3;
            return 1;
        case 2:
            if (top && left) return 9;
            if (top && right) return 10;
            if (top && bottom) return 5;
            if (left && right) return 6;
            if (left && bottom) return 7;
            if (right && bottom) return 8;
            return NO_OUTLINE;
        case 1:
            if (top) return 11;
            if (left) return 12;
            if (right) return 13;
            return 14;
        default:
            return NO_OUTLINE;
    }
}

const stage::Rect& BoardView::cellBox(int index) {
    const ImagePiece* cell = _cells[index];
    KeptBox& kept = _cellBoxes[index];
    // Cells are placed once, in initCells; their box then changes only with the picture's size
    // (a picture that could not be loaded has none).
    if (cell->getContentSize() != kept.contentSize) {
        kept.box = cell->getBoundingBox();
        kept.contentSize = cell->getContentSize();
    }
    assert(kept.box == cell->getBoundingBox() &&
           "a board cell was moved, scaled or turned after initCells: forget its kept box there");
    return kept.box;
}

void BoardView::drawOutline(int index, int kind, int code) {
    // The box is in the cells' parent's space (the board's cache), which the line layer shares.
    strokeOutline(*_lineLayer, static_cast<size_t>(index), cellBox(index), kind, code);
}

void BoardView::strokeOutline(stage::DrawNode& layer, size_t slot, const stage::Rect& box, int kind,
                              int code) {
    if (code < 0 || code >= OUTLINE_CODES) return;
    const float x = box.origin.x, y = box.origin.y, w = box.size.width, h = box.size.height;
    const auto point = [&](const OutlinePoint& p) {
        return stage::Vec2(x + p.xw * w + p.dx, y + p.yh * h + p.dy);
    };
    const Outline& outline = kOutlines[static_cast<size_t>(code)];
    if (outline.colouredCount > 0) {
        const stage::Color4B colour(colorOf(kind), 255);
        const bool squareCorner = kind == kSquareKind && code >= kFirstCornerCode &&
                                  code < kFirstCornerCode + static_cast<int>(kSquareCornerJoints.size());
        for (int i = 0; i < outline.colouredCount; ++i) {
            const OutlineLine& line =
                squareCorner ? kSquareCornerJoints[code - kFirstCornerCode][i] : outline.coloured[i];
            layer.drawLine(slot, point(line.from), point(line.to), colour);
        }
    }
    const stage::Color4B white(255, 255, 255, 255);
    for (int i = 0; i < outline.whiteCount; ++i) {
        layer.drawLine(slot, point(outline.white[i].from), point(outline.white[i].to), white);
    }
}
