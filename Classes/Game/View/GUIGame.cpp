#include "Game/View/GUIGame.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "BaseCode/Utils/GameLog.h"
#include "BaseCode/Utils/Utils.h"
#include "Engine/Ads/AdMobHandler.h"
#include "Engine/Layer/LayerMgr.h"
#include "Engine/Sound/GameSound.h"
#include "Game/Controller/GameInput.h"
#include "Game/Model/GameIds.h"
#include "Game/Model/Grid.h"
#include "Game/Model/Piece.h"
#include "Game/Model/Utility.h"
#include "Game/Model/World.h"
#include "Game/View/ImageBrick.h"
#include "Game/View/ImagePiece.h"
#include "Game/View/LabelTimeCounter.h"
#include "Game/View/PauseView.h"
#include "Game/View/Spine2D.h"
#include "Stage/actions/CallFunc.h"
#include "Stage/actions/DelayTime.h"
#include "Stage/actions/FadeIn.h"
#include "Stage/actions/FadeOut.h"
#include "Stage/actions/MoveTo.h"
#include "Stage/actions/Sequence.h"
#include "Stage/actions/Spawn.h"
#include "Stage/core/Engine.h"
#include "Stage/host/Device.h"
#include "Stage/scene/CachedLayer.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/Text.h"

namespace {

// --- Outlines -------------------------------------------------------------------------------------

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
constexpr std::array<Outline, 15> kOutlines = {{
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
        if (outline.colouredCount + outline.whiteCount > GUIGame::MAX_LINES_PER_CELL) return false;
    }
    return true;
}
static_assert(outlinesFitTheirSlots(), "an outline draws more lines than GUIGame::MAX_LINES_PER_CELL");
static_assert(GUIGame::BOARD_COLUMNS * GUIGame::SHOWN_ROWS <= 256, "stale cells are listed as bytes");

// --- Effects and pictures -----------------------------------------------------------------------

const char* const kRowClearJson = "armature/RemoveLine/anhang.json";
const char* const kRowClearAtlas = "armature/RemoveLine/anhang.atlas";
const char* const kComboJson = "armature/Combo/zp_ident.json";
const char* const kComboAtlas = "armature/Combo/zp_ident.atlas";
const char* const kPerfectJson = "armature/Perfect/skeleton.json";
const char* const kPerfectAtlas = "armature/Perfect/skeleton.atlas";
const char* const kHoldPicture = "res/Room/hold.png";
const char* const kPausePicture = "res/Room/1.png";
const char* const kResumePicture = "res/Room/resume.png";
const char* const kHoldOverPicture = "res/Room/disHold.png";
const char* const kCountdownPictures[3] = {"res/Room/start3.png", "res/Room/start2.png",
                                           "res/Room/start1.png"};
const char* const kGameOverSound = "sound/gameover.mp3";
/// The board's shadow in the layout, found by its picture (the control has no name).
const char* const kBoardShadowPicture = "res/Room/shadowS1.png";

/// The layout's button tags.
constexpr int kPauseTag = 1;
constexpr int kHoldTag = 2;
constexpr int kSettingTag = 3;
constexpr int kHiddenTag = 4;

}  // namespace

GUIGame* GUIGame::create(int id, const std::string& layoutFile) {
    return stage::createObject<GUIGame>(id, layoutFile);
}

bool GUIGame::init(int id, const std::string& layoutFile) {
    _runningRowClears = 0;
    if (!BaseLayer::init(id, layoutFile)) return false;
    if (!_missingControl.empty()) {
        LOG_ERROR("GUIGame: the layout %s has no control \"%s\"; the game screen cannot be built",
                  layoutFile.c_str(), _missingControl.c_str());
        return false;
    }
    return true;
}

void GUIGame::initGUI() {
    // Every control is looked up under "imgBG"; the first one missing stops the screen's building.
    const auto need = [this](auto* control, const char* name) {
        if (!control && _missingControl.empty()) _missingControl = name;
        return control;
    };
    _background = need(getImage("imgBG"), "imgBG");
    if (!_background) return;
    _pauseButton = need(getButton(kPauseTag, _background), "button 1");
    _holdButton = need(getButton(kHoldTag, _background), "button 2");
    if (stage::Button* hidden = getButton(kHiddenTag, _background)) hidden->setVisible(false);
    _pieceCountText = need(getLabel("txtBrick", _background), "txtBrick");
    _scoreText = need(getLabel("txtScore", _background), "txtScore");
    _goalText = need(getLabel("txtGoal", _background), "txtGoal");
    stage::ImageView* heightFrame = need(getImage("imgTopLine", _background), "imgTopLine");
    _heightText = need(getLabel("txtTopLine", heightFrame), "txtTopLine");
    _holdPanel = need(getImage("imgHold", _background), "imgHold");
    _levelFrame = need(getImage("imgLevel", _background), "imgLevel");
    _levelText = need(getLabel("txtLevel", _levelFrame), "txtLevel");
    _previewPanel = need(getImage("imgBGNext", _background), "imgBGNext");
    _firstPreviewFrame = need(getImage("imgNext", _background), "imgNext");
    _boardMarker = need(getImage("imgRootBoard", _background), "imgRootBoard");
    if (!_missingControl.empty()) return;

    initCells();
    initGraphics();
    setTouchEnable(true);
    enableKeyBack();
}

// --- Board view -----------------------------------------------------------------------------------

void GUIGame::initCells() {
    // The marker only says where the board starts.
    _boardMarker->setVisible(false);
    const float pitchX = fitScaleX * CELL_PITCH, pitchY = fitScaleY * CELL_PITCH;
    // The cache covers "imgBG" and draws, below the cells and lines, what never changes under
    // them: the screen's backdrop (taken from "imgBG", which then draws only its children), the
    // board's shadow and its well. One opaque picture then stands for all the layers the board is
    // drawn over. The other controls stay outside: none of them overlaps the board, so drawing
    // them after it shows the same.
    const stage::Size& screen = _background->getContentSize();
    _boardCache = stage::CachedLayer::create(screen);
    _boardCache->setOpaque(_background->getTexture() != nullptr);
    _background->addChild(_boardCache, -1);
    if (stage::Texture2D* picture = _background->getTexture()) {
        stage::Sprite* backdrop = stage::Sprite::createWithTexture(picture);
        backdrop->setAnchorPoint(stage::Vec2::zero());
        backdrop->setScale(screen.width / picture->getContentSize().width,
                           screen.height / picture->getContentSize().height);
        backdrop->setColor(_background->getColor());
        backdrop->setOpacity(_background->getOpacity());
        _boardCache->addChild(backdrop);
        _background->clearPicture();
    }
    std::vector<stage::Node*> underBoard;
    for (stage::Node* child : _background->getChildren()) {
        auto* image = dynamic_cast<stage::ImageView*>(child);
        if (image && (image->getName() == "imgWell" || image->getPictureFile() == kBoardShadowPicture))
            underBoard.push_back(image);
    }
    for (stage::Node* image : underBoard) {
        // Held while it moves: removing it hands the parent's reference to the pool.
        const stage::RefPtr<stage::Node> kept(image);
        _background->removeChild(image, false);
        _boardCache->addChild(image);
    }
    // Above the cache, in its space (the cells'), so an effect goes where its cell is.
    _effectLayer = stage::Node::create();
    _background->addChild(_effectLayer, -1);

    const stage::Vec2 origin = _boardMarker->getPosition();
    const bool allSides[4] = {true, true, true, true};
    for (int row = 0; row < BUILT_ROWS; ++row) {
        for (int column = 0; column < BOARD_COLUMNS; ++column) {
            ImagePiece* cell = ImagePiece::create(Piece::EMPTY, allSides);
            assert(cell && "a board cell is a plain sprite and cannot fail to be made");
            cell->setScaleX(fitScaleX);
            cell->setScaleY(fitScaleY);
            cell->setPosition(origin.x + pitchX * static_cast<float>(column),
                              origin.y + pitchY * static_cast<float>(row));
            cell->setVisible(false);
            _cells[row * BOARD_COLUMNS + column] = cell;
            _boardCache->addChild(cell);
        }
    }
}

void GUIGame::initGraphics() {
    if (!_lineLayer) {
        _lineLayer = stage::DrawNode::create(2);
        // A slot per shown cell, by view index: a cell's outline is redrawn without touching the
        // others, and the slots draw in the order a repaint of every cell would stroke them.
        _lineLayer->setSlots(BOARD_COLUMNS * SHOWN_ROWS, MAX_LINES_PER_CELL);
        _boardCache->addChild(_lineLayer);
    }
    _lineLayer->clear();
    _lineLayer->setLineWidth(outlineWidth());
    // The lines are gone: the next repaint draws the whole board again.
    _paintedValid = false;
}

float GUIGame::outlineWidth() {
    const stage::Size window = stage::Engine::instance().view().getFrameSize();
    const float density = stage::Device::instance().screenDensity();
    if (density > 480) return 6;
    if (density > 320) return 4;
    return window.height / window.width < 1.6f ? 6 : 2;
}

void GUIGame::markStale(int index) {
    if (index < 0 || index >= BOARD_COLUMNS * SHOWN_ROWS || _isStale[index]) return;
    _isStale[index] = true;
    _staleCells[_staleCount++] = static_cast<uint8_t>(index);
}

bool GUIGame::boardChanged() {
    // Two ints and no padding: equal 64-bit words are equal cells.
    static_assert(std::has_unique_object_representations_v<Piece> && sizeof(Piece) == sizeof(uint64_t));
    const Grid& grid = g_logic->getLogic().getGrid();
    bool changed = false;
    for (int row = 0; row < BUILT_ROWS; ++row) {
        // The row's playfield (columns 1..10) lies in view order, as the painted copy keeps it.
        // Most rows are as painted: their words are compared without a branch per cell.
        const Piece* model = grid.row(row).cells() + 1;
        Piece* painted = &_paintedCells[static_cast<size_t>(row * BOARD_COLUMNS)];
        uint64_t difference = 0;
        for (int column = 0; column < BOARD_COLUMNS; ++column) {
            uint64_t now = 0, before = 0;
            std::memcpy(&now, model + column, sizeof now);
            std::memcpy(&before, painted + column, sizeof before);
            difference |= now ^ before;
        }
        if (difference == 0) continue;
        for (int column = 1; column <= BOARD_COLUMNS; ++column) {
            const Piece& cell = model[column - 1];
            const int index = row * BOARD_COLUMNS + column - 1;
            Piece& paintedCell = painted[column - 1];
            if (cell.type == paintedCell.type && cell.serial == paintedCell.serial) continue;
            paintedCell = cell;
            changed = true;
            // A cell's outline reads its four neighbours, so they are looked at again too (markStale
            // skips row 21, which is never shown); the walls are never read.
            markStale(index);
            markStale(index - BOARD_COLUMNS);
            markStale(index + BOARD_COLUMNS);
            if (column > 1) markStale(index - 1);
            if (column < BOARD_COLUMNS) markStale(index + 1);
        }
    }
    return changed;
}

bool GUIGame::repaintCell(int index, bool always) {
    const int row = index / BOARD_COLUMNS, column = index % BOARD_COLUMNS + 1;
    const Piece& cell = _paintedCells[index];
    bool flags[4] = {false, false, false, false};
    int count = 0;
    uint8_t sides = 0;
    // Only blocks get outlines; ghosts, empty cells and walls do not.
    if (cell.type >= 0 && cell.type < Piece::GHOST) {
        // Another piece, or the falling piece's own ghost, lies beyond the side.
        const auto outlined = [&](int neighbour) {
            const Piece& other = _paintedCells[neighbour];
            return other.serial != cell.serial || other.type == Piece::GHOST;
        };
        flags[0] = outlined(index + BOARD_COLUMNS);
        flags[1] = column == 1 || outlined(index - 1);
        flags[2] = column == BOARD_COLUMNS || outlined(index + 1);
        flags[3] = row == 0 || outlined(index - BOARD_COLUMNS);
        for (int side = 0; side < 4; ++side) {
            count += flags[side] ? 1 : 0;
            sides |= static_cast<uint8_t>(flags[side] ? 1 << side : 0);
        }
    }
    CellDress& dress = _dresses[index];
    if (!always && dress.kind == cell.type && dress.sides == sides) return false;
    dress = {cell.type, sides};
    _cells[index]->setInfo(cell.type, flags);
    _lineLayer->clearSlot(static_cast<size_t>(index));
    if (count > 0) drawLine(index, cell.type, getTypeBorder(count, flags));
    return true;
}

void GUIGame::updateGrid() {
    const bool whole = !_paintedValid || _lineLayer->getLineWidth() != outlineWidth();
    // Many repaints follow an event that left the board as it was; those return here.
    if (!boardChanged() && !whole) return;
    bool repainted = false;
    if (whole) {
        initGraphics();
        for (int index = 0; index < BOARD_COLUMNS * SHOWN_ROWS; ++index) repaintCell(index, true);
        repainted = true;
    } else {
        for (int i = 0; i < _staleCount; ++i) repainted |= repaintCell(_staleCells[i], false);
    }
    for (int i = 0; i < _staleCount; ++i) _isStale[_staleCells[i]] = false;
    _staleCount = 0;
    _paintedValid = true;
    if (repainted) boardRepainted();
}

void GUIGame::boardRepainted() {
    // The place where everything that keeps a picture of the board learns that it changed.
    _boardCache->markDirty();
}

stage::Color3B GUIGame::getColor(int kind) {
    static constexpr std::array<stage::Color3B, 7> colours = {{
        {48, 155, 255},
        {238, 89, 8},
        {43, 83, 173},
        {255, 174, 0},
        {6, 175, 9},
        {243, 88, 219},
        {219, 34, 34},
    }};
    assert(kind >= 0 && kind < static_cast<int>(colours.size()) && "getColor takes a piece kind, 0 to 6");
    return colours[static_cast<size_t>(kind) % colours.size()];
}

int GUIGame::getTypeBorder(int count, const bool* flags) {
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

void GUIGame::drawLine(int index, int kind, int type) {
    switch (type) {
        case 0:
            drawTopLeftRightBottom(index);
            break;
        case 1:
            drawTopLeftRight(index, kind);
            break;
        case 2:
            drawTopRightBottom(index, kind);
            break;
        case 3:
            drawTopLeftBottom(index, kind);
            break;
        case 4:
            drawLeftRightBottom(index, kind);
            break;
        case 5:
            drawTopBottom(index, kind);
            break;
        case 6:
            drawLeftRight(index, kind);
            break;
        case 7:
            drawLeftBottom(index, kind);
            break;
        case 8:
            drawRightBottom(index, kind);
            break;
        case 9:
            drawTopLeft(index, kind);
            break;
        case 10:
            drawTopRight(index, kind);
            break;
        case 11:
            drawTop(index, kind);
            break;
        case 12:
            drawLeft(index, kind);
            break;
        case 13:
            drawRight(index, kind);
            break;
        case 14:
            drawBottom(index, kind);
            break;
        default:
            break;
    }
}

// A cell outlined on all four sides has no joint, so no colour.
void GUIGame::drawTopLeftRightBottom(int index) {
    drawOutline(index, Piece::EMPTY, 0);
}
void GUIGame::drawTopLeftRight(int index, int kind) {
    drawOutline(index, kind, 1);
}
void GUIGame::drawTopRightBottom(int index, int kind) {
    drawOutline(index, kind, 2);
}
void GUIGame::drawTopLeftBottom(int index, int kind) {
    drawOutline(index, kind, 3);
}
void GUIGame::drawLeftRightBottom(int index, int kind) {
    drawOutline(index, kind, 4);
}
void GUIGame::drawTopBottom(int index, int kind) {
    drawOutline(index, kind, 5);
}
void GUIGame::drawLeftRight(int index, int kind) {
    drawOutline(index, kind, 6);
}
void GUIGame::drawLeftBottom(int index, int kind) {
    drawOutline(index, kind, 7);
}
void GUIGame::drawRightBottom(int index, int kind) {
    drawOutline(index, kind, 8);
}
void GUIGame::drawTopLeft(int index, int kind) {
    drawOutline(index, kind, 9);
}
void GUIGame::drawTopRight(int index, int kind) {
    drawOutline(index, kind, 10);
}
void GUIGame::drawTop(int index, int kind) {
    drawOutline(index, kind, 11);
}
void GUIGame::drawLeft(int index, int kind) {
    drawOutline(index, kind, 12);
}
void GUIGame::drawRight(int index, int kind) {
    drawOutline(index, kind, 13);
}
void GUIGame::drawBottom(int index, int kind) {
    drawOutline(index, kind, 14);
}

const stage::Rect& GUIGame::cellBox(int index) {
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

void GUIGame::drawOutline(int index, int kind, int code) {
    // The box is in the cells' parent's space (the board's cache), which the line layer shares.
    const stage::Rect& box = cellBox(index);
    const float x = box.origin.x, y = box.origin.y, w = box.size.width, h = box.size.height;
    const auto point = [&](const OutlinePoint& p) {
        return stage::Vec2(x + p.xw * w + p.dx, y + p.yh * h + p.dy);
    };
    const Outline& outline = kOutlines[static_cast<size_t>(code)];
    const auto slot = static_cast<size_t>(index);
    if (outline.colouredCount > 0) {
        const stage::Color4B colour(getColor(kind), 255);
        const bool squareCorner = kind == kSquareKind && code >= kFirstCornerCode &&
                                  code < kFirstCornerCode + static_cast<int>(kSquareCornerJoints.size());
        for (int i = 0; i < outline.colouredCount; ++i) {
            const OutlineLine& line =
                squareCorner ? kSquareCornerJoints[code - kFirstCornerCode][i] : outline.coloured[i];
            _lineLayer->drawLine(slot, point(line.from), point(line.to), colour);
        }
    }
    const stage::Color4B white(255, 255, 255, 255);
    for (int i = 0; i < outline.whiteCount; ++i) {
        _lineLayer->drawLine(slot, point(outline.white[i].from), point(outline.white[i].to), white);
    }
}

// --- Events ---------------------------------------------------------------------------------------

void GUIGame::onEnter() {
    BaseLayer::onEnter();
    assert(g_logic && "create g_logic before the game screen enters: it starts a game at once");
    g_logic->gameStep(GameCommand::INIT);
    AdMobHandler::getInstance()->showAd("banner");
    AdMobHandler::getInstance()->showAd("fullscreen");
}

void GUIGame::updateUI(int id, Payload payload) {
    switch (id) {
        case UIEvent::INIT_DONE:
            initGame();
            g_logic->gameStep(GameCommand::START_GAME);
            break;
        case UIEvent::GAME_STARTED:
            startGame();
            break;
        case UIEvent::BOARD_CHANGED:
            if (payload) {
                const int64_t values[4] = {payloadAt<int64_t>(payload, 0), payloadAt<int64_t>(payload, 1),
                                           payloadAt<int64_t>(payload, 2), payloadAt<int64_t>(payload, 3)};
                updateText(values);
            }
            updateGrid();
            break;
        case UIEvent::QUEUE_CHANGED:
            _pieceCountText->setString(Utils::pointNumber(payloadInt(payload)));
            updateNextBrick();
            break;
        case UIEvent::BRICK_HELD:
            updateHoldBrick(payloadInt(payload, -1));
            break;
        case UIEvent::LEVEL_TEXT:
            _levelText->setString(Utils::num2str(payloadInt(payload)));
            break;
        case UIEvent::LEVEL_GOAL:
            _goalText->setString(Utils::num2str(payloadInt(payload)));
            break;
        case UIEvent::HARD_DROP: {
            if (!payload) break;
            const int32_t piece[3] = {payloadAt<int32_t>(payload, 0), payloadAt<int32_t>(payload, 1),
                                      payloadAt<int32_t>(payload, 2)};
            showEfxRoiGach(piece);
            break;
        }
        case UIEvent::ROW_REMOVED:
            onRowRemoved(payloadInt(payload));
            break;
        case UIEvent::COMBO:
            showEfxCombo(payloadInt(payload));
            break;
        case UIEvent::BOARD_CLEARED:
            showEfxPerfect();
            break;
        case UIEvent::GAME_OVER:
            endGame();
            break;
        default:
            break;
    }
}

void GUIGame::onButtonRelease(stage::Ref* sender, int tag) {
    (void)sender;
    switch (tag) {
        case kPauseTag: {
            const int state = g_logic->getGameState();
            if (state == World::STATE_PLAYING || state == World::STATE_PAUSED)
                g_logic->gameStep(GameCommand::PAUSE);
            break;
        }
        case kHoldTag:
            if (g_logic->canHold()) g_logic->gameStep(GameCommand::HOLD_BRICK);
            break;
        case kSettingTag:
            g_layerMgr->showGUISetting();
            break;
        default:
            break;
    }
}

void GUIGame::update(float dt) {
    BaseLayer::update(dt);
    // Paused by the pause button or P; the settings popup's pause is dimmed by its own backdrop.
    const bool paused =
        g_logic && g_logic->getGameState() == World::STATE_PAUSED && !getChildByTag(LayerMgr::kPopupTag);
    if (paused != _pauseShown) showPause(paused);
}

void GUIGame::showPause(bool shown) {
    _pauseShown = shown;
    if (!_pauseView) {
        const stage::Node* well = _boardCache ? _boardCache->getChildByName("imgWell") : nullptr;
        const stage::Rect board =
            well ? well->getBoundingBox() : stage::Rect(stage::Vec2::zero(), _background->getContentSize());
        _pauseView = PauseView::create(board);
        _background->addChild(_pauseView, -1);
    }
    _pauseView->setVisible(shown);
    _pauseButton->loadTextureNormal(shown ? kResumePicture : kPausePicture);
}

void GUIGame::onBackKeyPress() {
    if (_gameEnded) showEndGameAgain();
}

bool GUIGame::onTouchBegan(const stage::Touch& touch) {
    if (_gameEnded) {
        showEndGameAgain();
        return false;
    }
    return GameInput::getInstance()->onTouchBegan(touch);
}

void GUIGame::onTouchMoved(const stage::Touch& touch) {
    GameInput::getInstance()->onTouchMoved(touch);
}

void GUIGame::onTouchEnded(const stage::Touch& touch) {
    GameInput::getInstance()->onTouchEnded(touch);
}

// --- Game flow ------------------------------------------------------------------------------------

void GUIGame::initGame() {
    _gameEnded = false;
    _lineLayer->clear();
    _paintedValid = false;
    _boardCache->markDirty();
    // A count-up still running from the last game would write its old score over the "0".
    _scoreText->stopAllActions();
    _levelText->setString("1");
    for (stage::Text* text : {_scoreText, _pieceCountText, _goalText, _heightText}) text->setString("0");
    _holdPanel->removeAllChildren();
    for (ImagePiece* cell : _cells) cell->setVisible(false);
}

void GUIGame::startGame() {
    updateNextBrick();
    efxStartGame();
}

void GUIGame::updateText(const int64_t* values) {
    _heightText->setString(Utils::pointNumber(values[0]));
    const int32_t shown = Utils::str2num<int32_t>(_scoreText->getString());
    _scoreText->runAction(LabelTimeCounter::create(1.0f, static_cast<int32_t>(values[1]), shown));
    _goalText->setString(Utils::pointNumber(values[2]));
    _levelText->setString(Utils::pointNumber(values[3]));
}

void GUIGame::updateNextBrick() {
    const std::vector<BrickType>& next = g_logic->getNextBricks();
    LOG_INFO("updateNextBrick %d", static_cast<int>(next.size()));
    const bool built = _previews.size() >= 3;
    for (size_t i = 0; i < next.size(); ++i) {
        const int kind = static_cast<int>(next[i]);
        LOG_INFO("Brick %d - %d", static_cast<int>(i), kind);
        const bool longPiece = next[i] == BrickType::I;
        if (built) {
            if (i >= _previews.size()) break;
            _previews[i]->initBrick(kind);
            _previews[i]->setScale(i == 0 ? (longPiece ? 0.5f : 0.65f) : (longPiece ? 0.4f : 0.5f));
            continue;
        }
        ImageBrick* preview = ImageBrick::create(kind);
        _previews.push_back(preview);
        if (i == 0) {
            preview->setScale(longPiece ? 0.5f : 0.65f);
            const stage::Size& frame = _firstPreviewFrame->getContentSize();
            preview->setPosition(frame.width * 0.5f, frame.height * 0.5f);
            _firstPreviewFrame->addChild(preview);
        } else {
            preview->setScale(longPiece ? 0.4f : 0.6f);
            const stage::Size& panel = _previewPanel->getContentSize();
            preview->setPosition(panel.width * 0.5f, panel.height * (i == 1 ? 0.55f : 0.25f));
            _previewPanel->addChild(preview);
        }
    }
}

void GUIGame::updateHoldBrick(int kind) {
    if (kind < 0) return;
    auto* held = dynamic_cast<ImageBrick*>(_holdPanel->getChildByTag(HOLD_PIECE_TAG));
    if (held) {
        held->initBrick(kind);
        held->setScale(0.6f);
    } else {
        held = ImageBrick::create(kind);
        held->setScale(0.6f);
        held->setTag(HOLD_PIECE_TAG);
        _holdPanel->addChild(held);
    }
    Utils::centerNode(held);
}

void GUIGame::efxStartGame() {
    const stage::Size& size = _background->getContentSize();
    const stage::Vec2 start(size.width * 0.6f, size.height * 0.5f);
    stage::Sprite* digit = stage::Sprite::create(kCountdownPictures[0]);
    if (!digit) {
        // Without its pictures the countdown cannot show; the game must still begin.
        LOG_ERROR("GUIGame: no countdown picture; the game starts at once");
        g_logic->gameStep(GameCommand::NEXT_BRICK);
        _holdPanel->loadTexture(kHoldPicture);
        return;
    }
    digit->setPosition(start);
    // Every digit fades in, the first one too.
    digit->setOpacity(0);
    _background->addChild(digit);

    auto* in = stage::Spawn::create(
        {stage::FadeIn::create(0.3f), stage::MoveTo::create(0.4f, stage::Vec2(size.width * 0.5f, start.y))});
    auto* out = stage::Spawn::create(
        {stage::FadeOut::create(0.3f), stage::MoveTo::create(0.4f, stage::Vec2(size.width * 0.4f, start.y))});
    const auto nextDigit = [digit, start](const char* picture) {
        return stage::CallFunc::create([digit, start, picture] {
            digit->setTexture(picture);
            digit->setPosition(start);
        });
    };
    auto* finish = stage::CallFunc::create([this, digit] {
        digit->removeFromParent();
        g_logic->gameStep(GameCommand::NEXT_BRICK);
        _holdPanel->loadTexture(kHoldPicture);
    });
    digit->runAction(
        stage::Sequence::create({in, stage::DelayTime::create(0.1f), out, stage::DelayTime::create(0.1f),
                                 nextDigit(kCountdownPictures[1]), in, stage::DelayTime::create(0.1f), out,
                                 stage::DelayTime::create(0.1f), nextDigit(kCountdownPictures[2]), in,
                                 stage::DelayTime::create(0.1f), out, finish}));
}

void GUIGame::showEfxRoiGach(const int32_t* piece) {
    const int id = piece[0], kind = piece[1], rotation = piece[2];
    const BrickShape* shape = Utility::getShapeBrick(kind);
    if (!shape || rotation < 0 || rotation > 3) return;
    const stage::Color3B colour = getColor(kind);
    for (const int offset : (*shape)[static_cast<size_t>(rotation)]) {
        const int index = Utility::convertId(id + offset);
        if (index >= 0 && index <= 210) _cells[index]->showRoigach(colour, _effectLayer);
    }
}

bool GUIGame::showEfxAnhang(int row) {
    if (row > 21) return false;
    const stage::View& view = stage::Engine::instance().view();
    const stage::Vec2 position(
        view.getVisibleSize().width * 0.46f + view.getVisibleOrigin().x,
        _boardMarker->getPositionY() + fitScaleY * CELL_PITCH * static_cast<float>(row));
    Spine2D* effect = Spine2D::create(kRowClearJson, kRowClearAtlas, 1.0f);
    if (!effect) return false;
    ++_runningRowClears;
    effect->setSkin("default");
    effect->addAnimation(0, "anhang", false, 0);
    effect->setPosition(position);
    effect->setCompleteListener([this] { onRowClearPlayed(); });
    addChild(effect);
    return true;
}

void GUIGame::onRowClearPlayed() {
    if (_runningRowClears <= 0) return;
    if (--_runningRowClears == 0) {
        LOG_INFO("Spine2D finish remove line");
        g_logic->gameStep(GameCommand::REMOVE_LINE_DONE);
    }
}

void GUIGame::onRowRemoved(int row) {
    // The row events of one lock all arrive inside one call of the model; the check after them is
    // queued with the first, which therefore also starts this lock's bookkeeping.
    if (!_rowCheckPending) {
        _rowCheckPending = true;
        _rowClearsStartedInLock = 0;
        _rowWithoutEffectInLock = false;
        runAction(stage::CallFunc::create([this] { finishRowsWithoutEffect(); }));
    }
    if (showEfxAnhang(row)) {
        ++_rowClearsStartedInLock;
    } else {
        _rowWithoutEffectInLock = true;
    }
}

void GUIGame::finishRowsWithoutEffect() {
    _rowCheckPending = false;
    // A started effect sends command 8 when it has played; with none, the model would wait for
    // ever.
    if (_rowWithoutEffectInLock && _rowClearsStartedInLock == 0) {
        LOG_INFO("GUIGame: the cleared rows showed no effect; the game goes on");
        g_logic->gameStep(GameCommand::REMOVE_LINE_DONE);
    }
}

void GUIGame::showCentredEffect(const std::string& json, const std::string& atlas, const std::string& skin) {
    Spine2D* effect = Spine2D::create(json, atlas, 1.0f);
    if (!effect) return;
    effect->setSkin(skin);
    effect->addAnimation(0, "animation", false, 0);
    const stage::Size& size = _background->getContentSize();
    effect->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(effect);
}

void GUIGame::showEfxCombo(int combo) {
    showCentredEffect(kComboJson, kComboAtlas, Utils::num2str(combo));
}

void GUIGame::showEfxPerfect() {
    showCentredEffect(kPerfectJson, kPerfectAtlas, "default");
}

void GUIGame::endGame() {
    g_gameSound->playEffectSound(kGameOverSound);
    _holdPanel->loadTexture(kHoldOverPicture);
    _gameEnded = true;
    g_layerMgr->showEndGame();
}

void GUIGame::showEndGameAgain() {
    if (!getChildByTag(LayerMgr::kPopupTag)) g_layerMgr->showEndGame();
}
