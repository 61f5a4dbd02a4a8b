/*
 * Runs the game screen: it finds the layout's controls, has the board view build its cells, and
 * then turns the model's events into texts, pictures, repaints and effects. Buttons go the other
 * way, as commands to g_logic, and touches go to GameInput. Entering sends INIT; INIT_DONE resets
 * the screen and sends START_GAME; GAME_STARTED plays the countdown, whose last step sends
 * NEXT_BRICK. After cleared rows the model waits for REMOVE_LINE_DONE, sent when the last row
 * effect has played, or by a queued check when none could start.
 */
#include "Game/View/GUIGame.h"

#include <cassert>
#include <cstdint>
#include <vector>

#include "Engine/Ads/AdMobHandler.h"
#include "Engine/GameFiles.h"
#include "Engine/Layer/LayerMgr.h"
#include "Engine/Sound/GameSound.h"
#include "Framework/Utils/GameLog.h"
#include "Framework/Utils/Utils.h"
#include "Game/Controller/GameInput.h"
#include "Game/View/ImageBrick.h"
#include "Game/View/ImagePiece.h"
#include "Game/View/LabelTimeCounter.h"
#include "Game/View/PauseView.h"
#include "Game/View/Spine2D.h"
#include "Model/GameIds.h"
#include "Model/Piece.h"
#include "Model/Utility.h"
#include "Model/World.h"
#include "Stage/actions/CallFunc.h"
#include "Stage/actions/DelayTime.h"
#include "Stage/actions/FadeIn.h"
#include "Stage/actions/FadeOut.h"
#include "Stage/actions/MoveTo.h"
#include "Stage/actions/Sequence.h"
#include "Stage/actions/Spawn.h"
#include "Stage/core/Engine.h"
#include "Stage/scene/CachedLayer.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/Text.h"

namespace {

// --- Effects and pictures -----------------------------------------------------------------------

const char* const kComboJson = "armature/Combo/zp_ident.json";
const char* const kComboAtlas = "armature/Combo/zp_ident.atlas";
const char* const kPerfectJson = "armature/Perfect/skeleton.json";
const char* const kPerfectAtlas = "armature/Perfect/skeleton.atlas";
const char* const kHoldPicture = "res/Room/hold.png";
const char* const kPausePicture = "res/Room/1.png";
const char* const kResumePicture = "res/Room/resume.png";
const char* const kHoldOverPicture = "res/Room/disHold.png";
// In the order shown: the first picture creates the digit's sprite, and the other two are swapped
// into that same sprite.
const char* const kCountdownPictures[3] = {"res/Room/start3.png", "res/Room/start2.png",
                                           "res/Room/start1.png"};
const char* const kGameOverSound = "sound/gameover.mp3";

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
    // initGUI returns nothing and can only record a missing control by name; this check turns that
    // record into a failed init.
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
        // Later misses do not replace the first name. Without "imgTopLine", for example, the log
        // names that frame and not the "txtTopLine" looked up inside it.
        if (!control && _missingControl.empty()) _missingControl = name;
        return control;
    };
    _background = need(getImage("imgBG"), "imgBG");
    if (!_background) return;
    _pauseButton = need(getButton(kPauseTag, _background), "button 1");
    _holdButton = need(getButton(kHoldTag, _background), "button 2");
    // Not passed through need, so a layout without this button is still accepted.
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
    // The event handlers use these controls without null checks, so the board is built and input
    // switched on only when every one was found.
    if (!_missingControl.empty()) return;

    // Cells come before lines: build makes the board's cache, and resetLines puts the line layer
    // into it.
    initCells();
    initGraphics();
    setTouchEnable(true);
    enableKeyBack();
}

// --- Board view -----------------------------------------------------------------------------------

void GUIGame::initCells() {
    _board.build(_background, _boardMarker, fitScaleX, fitScaleY);
}

void GUIGame::initGraphics() {
    _board.resetLines();
}

float GUIGame::outlineWidth() {
    return BoardView::outlineWidth();
}

// Gives the board view the falling piece's serial, so that it can keep those cells out of its
// cache. A repaint that returns false changed at most the falling piece or its ghost, so an
// ordinary fall, move or turn leaves the cached picture as it is.
void GUIGame::updateGrid() {
    const Brick& falling = g_logic->getLogic().getBrick();
    if (_board.repaint(g_logic->getLogic().getGrid(),
                       falling.valid() ? falling.serial : BoardView::NO_FALLING_PIECE))
        boardRepainted();
}

void GUIGame::boardRepainted() {
    // The place where everything that keeps a picture of the board learns that it changed.
    _board.markCacheDirty();
}

stage::Color3B GUIGame::getColor(int kind) {
    return BoardView::colorOf(kind);
}

// The flags are four entries in the order top, left, right, bottom, and count is how many of them
// are set. The result can go straight to drawLine: a combination without an operation gives
// NO_OUTLINE, for which nothing is stroked.
int GUIGame::getTypeBorder(int count, const bool* flags) {
    return BoardView::outlineCode(count, flags);
}

void GUIGame::drawLine(int index, int kind, int type) {
    _board.drawOutline(index, kind, type);
}

// Each operation is the outline code of its sides. A cell outlined on all four sides has no joint,
// so no colour.
void GUIGame::drawTopLeftRightBottom(int index) {
    _board.drawOutline(index, Piece::EMPTY, 0);
}
void GUIGame::drawTopLeftRight(int index, int kind) {
    _board.drawOutline(index, kind, 1);
}
void GUIGame::drawTopRightBottom(int index, int kind) {
    _board.drawOutline(index, kind, 2);
}
void GUIGame::drawTopLeftBottom(int index, int kind) {
    _board.drawOutline(index, kind, 3);
}
void GUIGame::drawLeftRightBottom(int index, int kind) {
    _board.drawOutline(index, kind, 4);
}
void GUIGame::drawTopBottom(int index, int kind) {
    _board.drawOutline(index, kind, 5);
}
void GUIGame::drawLeftRight(int index, int kind) {
    _board.drawOutline(index, kind, 6);
}
void GUIGame::drawLeftBottom(int index, int kind) {
    _board.drawOutline(index, kind, 7);
}
void GUIGame::drawRightBottom(int index, int kind) {
    _board.drawOutline(index, kind, 8);
}
void GUIGame::drawTopLeft(int index, int kind) {
    _board.drawOutline(index, kind, 9);
}
void GUIGame::drawTopRight(int index, int kind) {
    _board.drawOutline(index, kind, 10);
}
void GUIGame::drawTop(int index, int kind) {
    _board.drawOutline(index, kind, 11);
}
void GUIGame::drawLeft(int index, int kind) {
    _board.drawOutline(index, kind, 12);
}
void GUIGame::drawRight(int index, int kind) {
    _board.drawOutline(index, kind, 13);
}
void GUIGame::drawBottom(int index, int kind) {
    _board.drawOutline(index, kind, 14);
}

// --- Events ---------------------------------------------------------------------------------------

void GUIGame::onEnter() {
    BaseLayer::onEnter();
    assert(g_logic && "create g_logic before the game screen enters: it starts a game at once");
    // Sent on each entry, not just the first, so a screen that enters again also asks the model
    // for a new game.
    g_logic->gameStep(GameCommand::INIT);
    AdMobHandler::getInstance()->showAd("banner");
    AdMobHandler::getInstance()->showAd("fullscreen");
}

// The payload's layout depends on the event: four 64-bit values for BOARD_CHANGED, three 32-bit
// ones for HARD_DROP, and a single number wherever payloadInt reads it. Reading one with the
// other's width would mix up neighbouring values.
void GUIGame::updateUI(int id, Payload payload) {
    switch (id) {
        case UIEvent::INIT_DONE:
            // The reset comes before START_GAME, so that it cannot wipe anything the start puts on
            // the screen.
            initGame();
            g_logic->gameStep(GameCommand::START_GAME);
            break;
        case UIEvent::GAME_STARTED:
            startGame();
            break;
        case UIEvent::BOARD_CHANGED:
            // The event may come without values; the texts then stay as they are, but the board is
            // still repainted.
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
            // The fallback of -1 is a kind that updateHoldBrick ignores, which leaves the held
            // piece's picture unchanged.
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
            // In the order showEfxRoiGach unpacks them: the piece's cell id, its kind and its
            // rotation.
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
            // The same command is sent whether the game is playing or paused; in any other state
            // the press is ignored.
            const int state = g_logic->getGameState();
            if (state == World::STATE_PLAYING || state == World::STATE_PAUSED)
                g_logic->gameStep(GameCommand::PAUSE);
            break;
        }
        case kHoldTag:
            // The model is asked first, so a press while holding is not allowed sends no command.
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
    // The state is polled every frame, but showPause runs only when it flips, so the button's
    // picture is not loaded again each frame.
    if (paused != _pauseShown) showPause(paused);
}

// Creates the pause view on first use and afterwards only shows or hides it, together with the
// button's matching picture. _pauseShown is updated here, which is what keeps update from calling
// again in the next frame.
void GUIGame::showPause(bool shown) {
    _pauseShown = shown;
    if (!_pauseView) {
        // The well is looked up in the board's cache because BoardView::build moves it there out
        // of the background. Without a cache or a well, the pause view takes the background's
        // whole area.
        const stage::Node* well = _board.cache() ? _board.cache()->getChildByName("imgWell") : nullptr;
        const stage::Rect board =
            well ? well->getBoundingBox() : stage::Rect(stage::Vec2::zero(), _background->getContentSize());
        _pauseView = PauseView::create(board);
        _background->addChild(_pauseView, -1);
    }
    _pauseView->setVisible(shown);
    _pauseButton->loadTextureNormal(shown ? kResumePicture : kPausePicture);
}

// Does nothing during a running game. After the end it brings back the popup, which its own back
// key may have hidden.
void GUIGame::onBackKeyPress() {
    if (_gameEnded) showEndGameAgain();
}

bool GUIGame::onTouchBegan(const stage::Touch& touch) {
    // A touch after the end only reopens the popup and is not handed to GameInput, so it cannot
    // act on the ended game.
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
    // From here on, touches go to GameInput again instead of reopening the end popup.
    _gameEnded = false;
    _board.clear();
    // A count-up still running from the last game would write its old score over the "0".
    _scoreText->stopAllActions();
    _levelText->setString("1");
    for (stage::Text* text : {_scoreText, _pieceCountText, _goalText, _heightText}) text->setString("0");
    // Drops the last game's held piece; updateHoldBrick then finds none by its tag and creates a
    // new one. The previews are kept, as updateNextBrick re-dresses them.
    _holdPanel->removeAllChildren();
}

void GUIGame::startGame() {
    // The queue is shown before the countdown, so the coming pieces can be seen while it runs.
    updateNextBrick();
    efxStartGame();
}

// Takes four values in a fixed order: height, score, goal and level. The score counts up over one
// second, while the other three change at once.
void GUIGame::updateText(const int64_t* values) {
    _heightText->setString(Utils::pointNumber(values[0]));
    // The count starts from the number on the screen, not from the last score the model sent; the
    // two differ while an earlier count is still running.
    const int32_t shown = Utils::str2num<int32_t>(_scoreText->getString());
    _scoreText->runAction(LabelTimeCounter::create(1.0f, static_cast<int32_t>(values[1]), shown));
    _goalText->setString(Utils::pointNumber(values[2]));
    _levelText->setString(Utils::pointNumber(values[3]));
}

// Shows the model's queue. The first call creates a preview for each entry, the first in a frame
// of its own and the others in the panel; later calls only give the existing previews their new
// kind and scale.
void GUIGame::updateNextBrick() {
    const std::vector<BrickType>& next = g_logic->getNextBricks();
    LOG_INFO("updateNextBrick %d", static_cast<int>(next.size()));
    // Read once before the loop, because the loop itself appends to _previews. Tested inside it,
    // the value would turn true as soon as the third preview was added.
    const bool built = _previews.size() >= 3;
    for (size_t i = 0; i < next.size(); ++i) {
        const int kind = static_cast<int>(next[i]);
        LOG_INFO("Brick %d - %d", static_cast<int>(i), kind);
        // The long piece gets a smaller scale than the others in the same place, for example 0.5
        // instead of 0.65 in the first frame.
        const bool longPiece = next[i] == BrickType::I;
        if (built) {
            // The queue may hold more entries than there are previews; the rest have nowhere to be
            // shown.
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
            // In a panel 200 points high, the second piece's centre is at 110 and the third's at
            // 50.
            preview->setPosition(panel.width * 0.5f, panel.height * (i == 1 ? 0.55f : 0.25f));
            _previewPanel->addChild(preview);
        }
    }
}

void GUIGame::updateHoldBrick(int kind) {
    if (kind < 0) return;
    // Found by its tag on each call and not kept in a member, because initGame removes the panel's
    // children and a stored pointer would be left dangling.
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

// Plays the three-digit countdown on one sprite and then asks for the first piece. NEXT_BRICK is
// sent from its last step, so the branch without pictures has to send the command itself, or no
// piece would ever fall.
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

    // A spawn lasts as long as its longest part, here the 0.4 second move. Each of the first two
    // digits takes 0.4 + 0.1 + 0.4 + 0.1 = 1.0 second and the last, without the closing pause,
    // 0.9, so the piece is asked for after about 2.9 seconds.
    auto* in = stage::Spawn::create(
        {stage::FadeIn::create(0.3f), stage::MoveTo::create(0.4f, stage::Vec2(size.width * 0.5f, start.y))});
    auto* out = stage::Spawn::create(
        {stage::FadeOut::create(0.3f), stage::MoveTo::create(0.4f, stage::Vec2(size.width * 0.4f, start.y))});
    const auto nextDigit = [digit, start](const char* picture) {
        return stage::CallFunc::create([digit, start, picture] {
            // Swapped while the digit is invisible, as the step before has faded it out. The move
            // left it at 0.4 of the width, so it goes back to 0.6 for the next one to slide in
            // from the same place.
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

// Plays the hard-drop effect on the cells the piece landed on. The shape's table gives, for each
// rotation, offsets that are added to the piece's id; convertId turns each sum into the view index
// that the board's cells go by.
void GUIGame::showEfxRoiGach(const int32_t* piece) {
    const int id = piece[0], kind = piece[1], rotation = piece[2];
    const BrickShape* shape = Utility::getShapeBrick(kind);
    // The rotation indexes the shape's table, and a negative one would become a huge number in the
    // cast to size_t, so it is turned away here together with an unknown kind.
    if (!shape || rotation < 0 || rotation > 3) return;
    const stage::Color3B colour = getColor(kind);
    for (const int offset : (*shape)[static_cast<size_t>(rotation)]) {
        const int index = Utility::convertId(id + offset);
        // An index outside the range skips just that cell, so a piece partly out of view still
        // plays the effect on its other cells.
        if (index >= 0 && index <= 210) _board.cell(index)->showRoigach(colour, _board.effectLayer());
    }
}

// Starts the clearing effect on one row and tells whether it did. True means that onRowClearPlayed
// will be called for it later; false means that nothing will, and onRowRemoved has to note that.
bool GUIGame::showEfxAnhang(int row) {
    if (row > 21) return false;
    const stage::View& view = stage::Engine::instance().view();
    // The height is counted from the marker, the centre of the bottom-left cell: row 0 is level
    // with it, and row 3 lies three stretched cell pitches above.
    const stage::Vec2 position(
        view.getVisibleSize().width * 0.46f + view.getVisibleOrigin().x,
        _boardMarker->getPositionY() + fitScaleY * CELL_PITCH * static_cast<float>(row));
    Spine2D* effect = Spine2D::create(std::string(rowClearSkeleton), std::string(rowClearAtlas), 1.0f);
    if (!effect) return false;
    // Counted only once the effect exists; counting one that failed to load would keep the counter
    // above zero and hold back REMOVE_LINE_DONE.
    ++_runningRowClears;
    effect->setSkin("default");
    // The animation does not loop, so it reaches its end once and takes one off the counter.
    effect->addAnimation(0, "anhang", false, 0);
    effect->setPosition(position);
    effect->setCompleteListener([this] { onRowClearPlayed(); });
    addChild(effect);
    return true;
}

void GUIGame::onRowClearPlayed() {
    if (_runningRowClears <= 0) return;
    // With three rows playing, the counter goes 3, 2, 1, 0 and the command is sent once, by the
    // effect that ends last.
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

// Runs once for a lock, after all its rows were reported. If one of two rows showed its effect,
// the started count is 1 and that effect's end sends the command; if neither did, it is sent from
// here. Sending it in both cases would report the same lock twice.
void GUIGame::finishRowsWithoutEffect() {
    // Cleared before the command goes out, because the model may go on at once and remove more
    // rows, which must then queue a check of their own.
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
    // Nothing in the game waits for this effect, unlike the row effects, so one that fails to load
    // is simply not shown.
    if (!effect) return;
    effect->setSkin(skin);
    effect->addAnimation(0, "animation", false, 0);
    const stage::Size& size = _background->getContentSize();
    effect->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(effect);
}

void GUIGame::showEfxCombo(int combo) {
    // The combo's number is itself the name of the skin: a combo of 4 plays the skin "4".
    showCentredEffect(kComboJson, kComboAtlas, Utils::num2str(combo));
}

void GUIGame::showEfxPerfect() {
    showCentredEffect(kPerfectJson, kPerfectAtlas, "default");
}

void GUIGame::endGame() {
    g_gameSound->playEffectSound(kGameOverSound);
    // This picture stays on the panel through the next game's countdown, until its end loads the
    // usual one again.
    _holdPanel->loadTexture(kHoldOverPicture);
    // Set before the popup opens: until initGame clears it, touches and the back key lead to
    // showEndGameAgain and not to the game.
    _gameEnded = true;
    g_layerMgr->showEndGame();
}

void GUIGame::showEndGameAgain() {
    // The settings popup is found under this tag too, so the end popup is not opened on top of a
    // popup that is already there.
    if (!getChildByTag(LayerMgr::kPopupTag)) g_layerMgr->showEndGame();
}
