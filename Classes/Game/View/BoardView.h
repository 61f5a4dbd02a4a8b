#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Model/Piece.h"
#include "Stage/math/Color3B.h"
#include "Stage/math/Rect.h"
#include "Stage/math/Size.h"

class FallingPieceLayer;
class Grid;
class ImagePiece;

namespace stage {
struct AffineTransform;
class CachedLayer;
class DrawList;
class DrawNode;
class ImageView;
class Node;
}  // namespace stage

/// The game screen's board: a fixed grid of 220 cells (`ImagePiece`), built once and only
/// re-dressed afterwards, and one line layer above them that holds the outline of every piece: a
/// white line inside each side that faces another piece, the ghost, a wall or the floor, and a line
/// in the piece's colour over each joint between two cells of one piece, so that the four cells
/// read as one block even after rows were cleared.
///
/// Each repaint reads every cell from the model once, a row at a time (`Grid::row`), re-dresses
/// only the cells whose picture or outline changed and re-strokes only their lines (each shown
/// cell's lines live in a slot of its own in the line layer, by view index), and allocates nothing.
/// The settled cells and their lines hang in one `stage::CachedLayer` on the screen's backdrop
/// control, over the backdrop, the board's shadow and its well, all drawn as one opaque picture
/// between repaints, so that only a lock or a clear draws it again. The falling piece and its ghost
/// (the cells of the falling piece's serial, and every ghost cell) are left empty there and drawn
/// above it by eight cells and a line layer of their own, which follow every fall, move and turn;
/// the cells' hard-drop effects play on a layer above those. The nodes belong to the scene; this object
/// only keeps pointers to them and the repaint's bookkeeping. Main thread only.
class BoardView {
public:
    BoardView() = default;
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;
    ~BoardView();

    /// Cells built: 22 rows of 10 (view indexes 0..219); rows 0..20 are shown, row 21 never.
    static constexpr int COLUMNS = 10;
    static constexpr int BUILT_ROWS = 22;
    static constexpr int SHOWN_ROWS = 21;
    static constexpr int SHOWN_CELLS = COLUMNS * SHOWN_ROWS;
    /// Distance between two cell centres, in design points before the screen's stretch.
    static constexpr float CELL_PITCH = 44.0f;
    /// What `outlineCode` gives for a combination of sides that has no draw operation.
    static constexpr int NO_OUTLINE = -1;
    /// Outline codes run from 0 to OUTLINE_CODES - 1.
    static constexpr int OUTLINE_CODES = 15;
    /// Most lines one cell's outline draws (its slot's room in the line layer).
    static constexpr int MAX_LINES_PER_CELL = 4;
    /// Cells the falling piece and its ghost take at most.
    static constexpr int FALLING_CELLS = 8;
    /// The falling serial to give `repaint` when no piece falls: no cell has it.
    static constexpr int NO_FALLING_PIECE = -2147483647 - 1;

    /// Builds the board's cache over the whole of `backdrop`, drawn before its other children: the
    /// screen's backdrop picture (taken from `backdrop`), the board's shadow and "imgWell" (moved
    /// into it), then the 220 hidden cells, from the place of `marker` (the centre of the
    /// bottom-left cell, hidden here) on the 44-point pitch stretched by `scaleX`, `scaleY`; and
    /// the effect layer above it. Once.
    void build(stage::ImageView* backdrop, stage::ImageView* marker, float scaleX, float scaleY);
    /// Makes the line layer (in the board's cache, the cells' space) on first use (a slot per shown
    /// cell), empties it and sets its line width (`outlineWidth`); the next repaint then draws the
    /// whole board.
    void resetLines();
    /// Every cell hidden, no line, the cache due: the board of a game not started.
    void clear();
    /// Repaints the shown cells and their outlines from `grid`, where the falling piece's cells
    /// carry `fallingSerial` (NO_FALLING_PIECE for none): what it draws is what re-dressing every
    /// cell and re-stroking every outline would draw, but only cells whose picture or outline
    /// changed since the last repaint are touched. Returns true when a settled cell or its lines
    /// changed (what the cache holds), false when only the falling piece or its ghost did or
    /// nothing did (the cells of rows 0..21 and the line width as the last repaint drew them).
    bool repaint(const Grid& grid, int fallingSerial);
    /// The cache's content changed: it is drawn again on the next frame, only around the cells the
    /// repaints since the last call changed (scissored) where they did not repaint everything.
    void markCacheDirty();

    /// The outline width in pixels from the screen density and the window's shape: 6 from 481 dpi,
    /// 4 from 321, else 2 (6 when the window is less than 1.6 times as high as wide).
    static float outlineWidth();
    /// The colour of a piece kind (0..6).
    static stage::Color3B colorOf(int kind);
    /// The outline code (0..14) for a cell with `count` outlined sides flagged in `flags` (top,
    /// left, right, bottom), or NO_OUTLINE for any other combination.
    static int outlineCode(int count, const bool* flags);
    /// Strokes outline `code` for the cached cell at view index `index` (0..209), of piece kind
    /// `kind`, into the cell's slot of the line layer after what it holds: the joints in the kind's
    /// colour first, then the white sides. Any other code draws nothing.
    void drawOutline(int index, int kind, int code);

    /// Draws the falling piece and its ghost over the cache (`parentToWorld`: the cache's parent's
    /// transform): for each, a window from a cell beyond its cells on every side, clipped to its
    /// pixels, with the backdrop, the shadow, the well, the shown cells a cell beyond the window's
    /// by view index (a falling cell where one is), the settled lines of those cells and the
    /// falling lines. Without the list's target pixels, or without an opaque backdrop, only the
    /// falling cells and their lines.
    void drawFalling(stage::DrawList& list, const stage::AffineTransform& parentToWorld) const;
    /// For checks: while on, one window covers the whole board on every frame with a falling piece,
    /// which draws what every cell in one grid would.
    void setWholeBoardWindow(bool on) { _wholeBoardWindow = on; }

    /// The cell that shows view index `index` (0..219): one of the falling piece's while it or its
    /// ghost is there, else the cached one.
    ImagePiece* cell(int index) const;
    /// The settled cells' lines (in the cache).
    stage::DrawNode* lineLayer() const { return _lineLayer; }
    /// The falling piece's lines (above the cache), a slot per falling cell.
    stage::DrawNode* fallingLineLayer() const { return _fallingLines; }
    stage::CachedLayer* cache() const { return _cache; }
    stage::Node* effectLayer() const { return _effectLayer; }

private:
    /// A cell's dress as the last repaint gave it: the kind and the outlined sides (bit s for side s
    /// of top, left, right, bottom).
    struct CellDress {
        int kind = Piece::EMPTY;
        uint8_t sides = 0;
    };
    /// A shown cell's box as `cellBox` last worked it out, and the content size it was for (none
    /// yet: a size no cell has).
    struct KeptBox {
        stage::Rect box;
        stage::Size contentSize{-1.0f, -1.0f};
    };

    /// A cell of the falling piece or its ghost, by view index.
    struct FallingCell {
        int index = 0;
        Piece piece;
    };

    /// Copies the grid's settled cells of rows 0..21 into `_paintedCells` in one pass (the falling
    /// piece's and the ghost's as empty cells, listed in `_nextFalling` instead) and lists in
    /// `_staleCells` every shown cell whose dress may have changed with them: each changed cell and
    /// its four neighbours. True when any settled cell differed.
    bool boardChanged(const Grid& grid, int fallingSerial);
    /// True when `_nextFalling` is not what the falling cells show.
    bool fallingChanged() const;
    /// Dresses the falling cells and strokes their lines from `_nextFalling`.
    void repaintFalling();
    /// Strokes outline `code` around `box` (in the cells' space) into slot `slot` of `layer`.
    static void strokeOutline(stage::DrawNode& layer, size_t slot, const stage::Rect& box, int kind,
                              int code);
    /// Lists shown cell `index` in `_staleCells` once; other indexes are ignored.
    void markStale(int index);
    /// Works out the dress of shown cell `index` from `_paintedCells` and, when it differs from
    /// the one it has or `always`, re-dresses the cell and re-strokes its slot. True when it did.
    bool repaintCell(int index, bool always);
    /// Nothing changed since the cache was marked.
    void forgetChanges();
    /// The bounding box of shown cell `index` in its parent's space, kept between repaints and
    /// worked out again when the cell's content size changed.
    const stage::Rect& cellBox(int index);

    stage::CachedLayer* _cache = nullptr;
    stage::Node* _effectLayer = nullptr;
    stage::DrawNode* _lineLayer = nullptr;
    std::array<ImagePiece*, COLUMNS * BUILT_ROWS> _cells{};
    /// The model's cells as the last repaint drew them, by view index; valid while `_paintedValid`.
    std::array<Piece, COLUMNS * BUILT_ROWS> _paintedCells{};
    bool _paintedValid = false;
    /// What each shown cell was last given (`setInfo`) and stroked.
    std::array<CellDress, SHOWN_CELLS> _dresses{};
    std::array<KeptBox, SHOWN_CELLS> _cellBoxes{};
    /// The shown cells one repaint looks at again, each once (`_isStale` by view index).
    std::array<uint8_t, SHOWN_CELLS> _staleCells{};
    int _staleCount = 0;
    std::array<bool, SHOWN_CELLS> _isStale{};
    /// Rows and columns of shown cells (first and last, each way).
    struct CellSpan {
        int rows[2] = {SHOWN_ROWS, -1};
        int columns[2] = {COLUMNS, -1};
        bool empty() const { return rows[0] > rows[1]; }
        void add(int index);
    };
    /// What the repaints changed since the cache was last marked: everything, or the cells of
    /// `_changed`.
    bool _changedWhole = false;
    CellSpan _changed;

    /// Draws the board inside the window around `span`'s cells (see `drawFalling`).
    void drawWindow(stage::DrawList& list, const stage::AffineTransform& cacheToWorld,
                    const stage::AffineTransform& fallingToWorld, const CellSpan& span) const;
    /// The rectangle, in the cache's space, from `pitches` cell pitches beyond the centres of
    /// `span`'s outer cells (by their centres: a hidden cell may have no picture, so no box).
    stage::Rect areaAround(const CellSpan& span, float pitches) const;

    /// What the cache draws under the cells: the backdrop, the board's shadow and its well.
    std::vector<stage::Node*> _underBoard;
    FallingPieceLayer* _fallingLayer = nullptr;
    bool _wholeBoardWindow = false;
    stage::DrawNode* _fallingLines = nullptr;
    std::array<ImagePiece*, FALLING_CELLS> _fallingCells{};
    /// What the falling cells show (`_fallingCount` of them, by view index), and what the grid
    /// read last holds.
    std::array<FallingCell, FALLING_CELLS> _falling{}, _nextFalling{};
    int _fallingCount = 0, _nextFallingCount = 0;
    /// The falling cell at each view index, -1 where none is.
    std::array<int8_t, COLUMNS * BUILT_ROWS> _fallingAt{};
};
