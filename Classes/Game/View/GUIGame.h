#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Screen/BaseLayer.h"
#include "Game/View/BoardView.h"
#include "Model/Piece.h"
#include "Stage/math/Color3B.h"

namespace stage {
class CachedLayer;
class DrawNode;
class Node;
class ImageView;
class Sprite;
}  // namespace stage

class ImageBrick;
class PauseView;
class ImagePiece;

/// The screen shown while playing (screen id 3, "res/GUIGame.csb").
///
/// The board (220 cells, their outlines, the repaint by difference and the board's cache) is a
/// `BoardView`; the board-view methods below are the screen's face of it and hand over to it.
///
/// Around the board it turns the model's UI events into the score texts, the three next-piece
/// previews, the held piece, a 3-2-1 countdown before the first piece and the effects of a hard
/// drop, each cleared row, a combo and a cleared board. It drives the model at two points: the
/// start of a game when it enters the scene, and command 8 when the last row-clear effect of a
/// lock has played. Touches go to `GameInput`. Main thread only.
class GUIGame : public BaseLayer {
public:
    /// Cells built: 22 rows of 10 (view indexes 0..219); rows 0..20 are shown, row 21 never.
    static constexpr int BOARD_COLUMNS = BoardView::COLUMNS;
    static constexpr int BUILT_ROWS = BoardView::BUILT_ROWS;
    static constexpr int SHOWN_ROWS = BoardView::SHOWN_ROWS;
    /// Distance between two cell centres, in design points before the screen's stretch.
    static constexpr float CELL_PITCH = BoardView::CELL_PITCH;
    /// Tag of the held piece in the hold panel.
    static constexpr int HOLD_PIECE_TAG = 100;
    /// What `getTypeBorder` gives for a combination of sides that has no draw operation.
    static constexpr int NO_OUTLINE = BoardView::NO_OUTLINE;

    static GUIGame* create(int id, const std::string& layoutFile);
    /// `BaseLayer::init`, which loads the layout and runs `initGUI`. False, after one error line,
    /// when the layout does not load or lacks a control the screen needs.
    bool init(int id, const std::string& layoutFile) override;
    /// Finds the controls, builds the cells and the line layer, turns touches and the back key on.
    void initGUI() override;
    void updateUI(int id, Payload payload) override;
    void onButtonRelease(stage::Ref* sender, int tag) override;
    /// The back key is taken and ignored on this screen while a game is on; after a game over it
    /// shows the game-over popup again (`showEndGameAgain`).
    void onBackKeyPress() override;
    /// Starts a new game (command 1), then shows the ad placements "banner" and "fullscreen".
    void onEnter() override;
    /// Forwarded to the gesture controller, which decides whether the touch is taken. After a game
    /// over, a touch shows the game-over popup again instead.
    bool onTouchBegan(const stage::Touch& touch) override;
    void onTouchMoved(const stage::Touch& touch) override;
    void onTouchEnded(const stage::Touch& touch) override;

    // --- Board view -------------------------------------------------------------------------------

    /// Builds the board's cache over the whole of "imgBG", drawn before its other children: the
    /// screen's backdrop (taken from "imgBG"), the board's shadow and "imgWell" (moved into it),
    /// then the 220 hidden cells, from the place of "imgRootBoard" (the centre of the bottom-left
    /// cell) on the 44-point pitch stretched by the screen's fit scales; and the effect layer above
    /// it. Once.
    void initCells();
    /// Makes the line layer (in the board's cache, the cells' space) on first use (a slot per shown
    /// cell), empties it and sets its line width (`outlineWidth`); the next repaint then draws the
    /// whole board.
    void initGraphics();
    /// The outline width in pixels from the screen density and the window's shape: 6 from 481 dpi,
    /// 4 from 321, else 2 (6 when the window is less than 1.6 times as high as wide).
    static float outlineWidth();
    /// Repaints the shown cells and their outlines from the model (`g_logic`): what it draws is
    /// what re-dressing every cell and re-stroking every outline would draw, but only cells whose
    /// picture or outline changed since the last repaint are touched. Returns at once when the
    /// model's cells (rows 0..21) and the line width are what the last repaint drew.
    void updateGrid();
    /// The colour of a piece kind (0..6).
    static stage::Color3B getColor(int kind);
    /// The outline type code (0..14) for a cell with `count` outlined sides flagged in `flags`
    /// (top, left, right, bottom), or NO_OUTLINE for any other combination.
    static int getTypeBorder(int count, const bool* flags);
    /// Draws the outline of type `type` for the cell at view index `index` (0..209), of piece kind
    /// `kind`, into the cell's slot of the line layer after what it holds; any other type draws
    /// nothing.
    void drawLine(int index, int kind, int type);
    /// The draw operations, one per type code; each name lists the sides outlined in white. The four
    /// two-side corners draw their joints differently for the O (kind 3), whose joints meet in the
    /// middle of the square.
    void drawTopLeftRightBottom(int index);
    void drawTopLeftRight(int index, int kind);
    void drawTopRightBottom(int index, int kind);
    void drawTopLeftBottom(int index, int kind);
    void drawLeftRightBottom(int index, int kind);
    void drawTopBottom(int index, int kind);
    void drawLeftRight(int index, int kind);
    void drawLeftBottom(int index, int kind);
    void drawRightBottom(int index, int kind);
    void drawTopLeft(int index, int kind);
    void drawTopRight(int index, int kind);
    void drawTop(int index, int kind);
    void drawLeft(int index, int kind);
    void drawRight(int index, int kind);
    void drawBottom(int index, int kind);

    // --- Game flow --------------------------------------------------------------------------------

    /// A new game: no lines, the texts back to "0" (level "1"), no held piece, every cell hidden.
    void initGame();
    /// The previews, then the countdown.
    void startGame();
    /// Height, score (counted up over 1 s), goal and level, from the four values of event 1003.
    void updateText(const int64_t* values);
    /// Shows the model's next three kinds; the preview sprites are built on the first call only.
    void updateNextBrick();
    /// Shows `kind` in the hold panel; a negative kind does nothing.
    void updateHoldBrick(int kind);
    /// The 3-2-1 countdown; when it ends, the first piece (command 3). 2.9 s in all.
    void efxStartGame();
    /// The hard-drop effect on the cells of a piece: `piece` holds pivot id, kind, rotation.
    void showEfxRoiGach(const int32_t* piece);
    /// A row-clear effect over the cleared row `row` (from the bottom). False when none started: a
    /// row above 21, or an effect that could not be made.
    bool showEfxAnhang(int row);
    void showEfxCombo(int combo);
    void showEfxPerfect();
    /// The game-over sound, the hold panel greyed, the game-over popup.
    void endGame();
    /// The game-over popup again when the back key hid it: its buttons are the only way to a new
    /// game, so an ended game must not be left without them. Nothing while it is shown.
    void showEndGameAgain();

    // --- What tests and tools read ----------------------------------------------------------------

    /// The board's view, for checks of how it draws.
    BoardView& getBoardView() { return _board; }
    /// The cell at view index `index` (0..219).
    ImagePiece* getCell(int index) const { return _board.cell(index); }
    stage::DrawNode* getLineLayer() const { return _board.lineLayer(); }
    /// The cache the cells and the line layer are drawn through.
    stage::CachedLayer* getBoardCache() const { return _board.cache(); }
    /// Where the cells' hard-drop effects play: above the board, in the cells' space.
    stage::Node* getEffectLayer() const { return _board.effectLayer(); }
    /// The next-piece previews in queue order, empty before the first game starts.
    const std::vector<ImageBrick*>& getPreviews() const { return _previews; }
    /// Row-clear effects playing now.
    int getRunningRowClears() const { return _runningRowClears; }
    /// Each frame: shows the pause view while the game is paused with no popup over it.
    void update(float dt) override;
    bool isPauseShown() const { return _pauseShown; }

private:
    void showPause(bool shown);

    /// Called once at the end of every repaint that changed any cell or line: the board's cache
    /// shows the change from the next frame.
    void boardRepainted();
    /// A skeletal effect at the centre of "imgBG", on the screen.
    void showCentredEffect(const std::string& json, const std::string& atlas, const std::string& skin);
    /// A row event of a lock: starts its effect, and makes sure the model hears command 8 once the
    /// lock's rows are done even when none of them started an effect.
    void onRowRemoved(int row);
    /// After every row event of one lock: command 8 when rows were cleared but no effect started.
    void finishRowsWithoutEffect();
    /// A row-clear effect has played: command 8 after the last one.
    void onRowClearPlayed();

    stage::Button* _pauseButton = nullptr;
    /// The dimmed board and its "PAUSED", made at the first pause; the pause button shows the
    /// resume picture meanwhile.
    PauseView* _pauseView = nullptr;
    bool _pauseShown = false;
    stage::Button* _holdButton = nullptr;
    stage::Text* _pieceCountText = nullptr;
    stage::Text* _scoreText = nullptr;
    stage::Text* _goalText = nullptr;
    stage::Text* _heightText = nullptr;
    stage::Text* _levelText = nullptr;
    stage::ImageView* _background = nullptr;
    stage::ImageView* _holdPanel = nullptr;
    stage::ImageView* _previewPanel = nullptr;
    stage::ImageView* _firstPreviewFrame = nullptr;
    stage::ImageView* _levelFrame = nullptr;
    stage::ImageView* _boardMarker = nullptr;
    BoardView _board;
    std::vector<ImageBrick*> _previews;
    int _runningRowClears = 0;
    /// The name of the first control `initGUI` did not find, empty when all were there.
    std::string _missingControl;
    /// From the game over until the next game is set up.
    bool _gameEnded = false;
    /// Bookkeeping of the row events of the lock under way, read once they are all in.
    bool _rowCheckPending = false;
    int _rowClearsStartedInLock = 0;
    bool _rowWithoutEffectInLock = false;
};
