#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/View/ImageBrick.h"
#include "Game/View/Spine2D.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/core/Engine.h"
#include "Stage/host/AdsRecorder.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/Renderer.h"
#include "Stage/scene/CachedLayer.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/Widget.h"
#include "tests/Classes/Game/View/GameScreenFixture.h"

namespace {

/// The game screen's flow over the real model: the start of a game, the countdown, previews and
/// hold, the effects and the commands the screen sends back.
class GameScreenTest : public GameScreenFixture {
protected:
    /// The skeletal effects now among `node`'s children.
    static std::vector<Spine2D*> effectsOn(const stage::Node* node) {
        std::vector<Spine2D*> effects;
        for (stage::Node* child : node->getChildren()) {
            if (auto* effect = dynamic_cast<Spine2D*>(child)) effects.push_back(effect);
        }
        return effects;
    }
    static std::vector<Spine2D*> rowClears(const stage::Node* screen) {
        std::vector<Spine2D*> clears;
        for (Spine2D* effect : effectsOn(screen)) {
            const stage::TrackEntry* entry =
                effect->getSkeleton() ? effect->getSkeleton()->getCurrent(0) : nullptr;
            if (!effect->getSkeleton() || (entry && entry->animation == "anhang")) clears.push_back(effect);
        }
        return clears;
    }
    static stage::Text* text(GUIGame* screen, const std::string& name) {
        return dynamic_cast<stage::Text*>(stage::Widget::findByName(screen, name));
    }
    static stage::ImageView* image(GUIGame* screen, const std::string& name) {
        return dynamic_cast<stage::ImageView*>(stage::Widget::findByName(screen, name));
    }
    void action(int action) { g_logic->gameStep(GameCommand::DO_ACTION, intPayload(action)); }
    /// Taps the middle of a control of the screen, as a finger would, and lets the frame run.
    void tapOn(const stage::Node* control) {
        const stage::Vec2 centre = control->convertToWorldSpace(
            stage::Vec2(control->getContentSize().width / 2, control->getContentSize().height / 2));
        backend->input().tap(0, centre);
        backend->stepFrames(3);
    }
    /// A point over the board where no control lies.
    static stage::Vec2 boardPoint() { return {330, 640}; }
    int countLog(const std::string& text) const { return log->countContaining(text); }

    /// Rows 0 and 1 full but for their two right columns, where an O dropped at the right wall
    /// completes them, and one block on row 2 that stays.
    static void layTwoRowsForAnO() { layBoard({"b.........", "aaaaaaaa..", "aaaaaaaa.."}, "aJ bL"); }
    /// The falling O to the right wall and down: two rows go.
    void dropOToTheRight() {
        for (int i = 0; i < 4; ++i) action(GameAction::MOVE_RIGHT);
        action(GameAction::HARD_DROP);
    }
};

TEST_F(GameScreenTest, EnteringStartsAGameAndShowsTheNextPiecesAndTheAds) {
    startAds();
    GUIGame* screen = enterGameScreen({I, T, O, Z, L});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
    EXPECT_FALSE(g_logic->canTouch()) << "no piece before the countdown ends";
    // The previews in queue order: the first in its frame, the others in the panel, each scaled
    // for its place (the I smaller) and centred where the layout puts it.
    const std::vector<ImageBrick*>& previews = screen->getPreviews();
    ASSERT_EQ(previews.size(), 3u);
    struct Expected {
        const char* parent;
        float scale;
        float x, y;  // fractions of the parent's content size
        const char* cellPicture;
    };
    const Expected expected[3] = {{"imgNext", 0.5f, 0.5f, 0.5f, "res/Room/I.png"},
                                  {"imgBGNext", 0.6f, 0.5f, 0.55f, "res/Room/T.png"},
                                  {"imgBGNext", 0.6f, 0.5f, 0.25f, "res/Room/O.png"}};
    for (size_t i = 0; i < 3; ++i) {
        const stage::Node* parent = previews[i]->getParent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->getName(), expected[i].parent) << i;
        EXPECT_FLOAT_EQ(previews[i]->getScale(), expected[i].scale) << i;
        EXPECT_FLOAT_EQ(previews[i]->getPositionX(), parent->getContentSize().width * expected[i].x) << i;
        EXPECT_FLOAT_EQ(previews[i]->getPositionY(), parent->getContentSize().height * expected[i].y) << i;
        EXPECT_EQ(previews[i]->getCells()[0]->getTexture(), picture(expected[i].cellPicture)) << i;
    }
    EXPECT_EQ(text(screen, "txtGoal")->getString(), "5");
    EXPECT_EQ(text(screen, "txtLevel")->getString(), "1");
    // The hidden fourth button stays hidden.
    EXPECT_FALSE(screen->getButton(4)->isVisible());
    std::vector<std::string> shown;
    for (const auto& request : backend->ads().requests()) {
        if (request.kind == stage::AdsRecorder::Request::Kind::Show) shown.push_back(request.placement);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"banner", "fullscreen"}));
}

TEST_F(GameScreenTest, TheCountdownShowsThreeTwoOneAndSpawnsTheFirstPieceAfter2point9Seconds) {
    GUIGame* screen = enterGameScreen({T, O, Z, L});
    ASSERT_NE(screen, nullptr);
    const uint64_t entered = stage::Engine::instance().frameCount();
    const auto runUntil = [&](float seconds) {
        while (stage::Engine::instance().frameCount() - entered < static_cast<uint64_t>(framesFor(seconds)))
            backend->stepFrames(1);
    };
    stage::ImageView* background = image(screen, "imgBG");
    auto* digit = dynamic_cast<stage::Sprite*>(background->getChildren().back());
    ASSERT_NE(digit, nullptr);
    const stage::RefPtr<stage::Sprite> keep(digit);
    const stage::Size size = background->getContentSize();
    EXPECT_EQ(digit->getPosition(), stage::Vec2(size.width * 0.6f, size.height * 0.5f));
    EXPECT_EQ(digit->getTexture(), picture("res/Room/start3.png"));
    EXPECT_EQ(digit->getOpacity(), 0) << "the 3 fades in like the digits after it";
    struct Moment {
        float seconds;
        const char* picture;
    };
    // Each digit fades and slides in to the middle, then out to the left, in 1 s.
    for (const Moment& m : {Moment{0.45f, "res/Room/start3.png"}, Moment{1.45f, "res/Room/start2.png"},
                            Moment{2.45f, "res/Room/start1.png"}}) {
        runUntil(m.seconds);
        EXPECT_EQ(digit->getTexture(), picture(m.picture)) << m.seconds;
        EXPECT_EQ(digit->getOpacity(), 255) << m.seconds;
        EXPECT_FLOAT_EQ(digit->getPositionX(), size.width * 0.5f) << m.seconds;
        EXPECT_EQ(digit->getParent(), background);
    }
    runUntil(2.85f);
    EXPECT_FALSE(g_logic->canTouch());
    EXPECT_EQ(countLog("processNextBrick"), 0);
    runUntil(2.9f + 1.0f / 60.0f);
    EXPECT_TRUE(g_logic->canTouch()) << "the first piece falls 2.9 s after the start";
    EXPECT_EQ(countLog("processNextBrick"), 1);
    EXPECT_EQ(digit->getParent(), nullptr);
    EXPECT_EQ(image(screen, "imgHold")->getPictureFile(), "res/Room/hold.png");
    // The T enters above the shown rows; its ghost lies on the floor.
    EXPECT_EQ(screen->getCell(viewIndex(0, 5))->getTexture(), picture("res/Room/G.png"));
    EXPECT_TRUE(screen->getCell(viewIndex(0, 5))->isVisible());
}

TEST_F(GameScreenTest, ThePauseAndHoldButtonsPauseAndHoldAndThePreviewsFollowTheQueue) {
    GUIGame* screen = playGame({T, I, O, Z, L, S, J});
    ASSERT_NE(screen, nullptr);
    const std::vector<ImageBrick*> previews = screen->getPreviews();
    // After the first spawn the queue is I, O, Z: the same three sprites, re-dressed, and the second
    // and third now at 0.5.
    ASSERT_EQ(screen->getPreviews().size(), 3u);
    EXPECT_EQ(screen->getPreviews(), previews);
    EXPECT_FLOAT_EQ(previews[0]->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(previews[1]->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(previews[2]->getScale(), 0.5f);
    EXPECT_EQ(previews[0]->getCells()[0]->getTexture(), picture("res/Room/I.png"));
    EXPECT_EQ(previews[2]->getCells()[0]->getTexture(), picture("res/Room/Z.png"));
    EXPECT_EQ(text(screen, "txtBrick")->getString(), "1");

    stage::ImageView* hold = image(screen, "imgHold");
    tapOn(screen->getButton(2));
    auto* held = dynamic_cast<ImageBrick*>(hold->getChildByTag(GUIGame::HOLD_PIECE_TAG));
    ASSERT_NE(held, nullptr) << "the hold button puts the falling T into the hold panel";
    EXPECT_EQ(held->getCells()[0]->getTexture(), picture("res/Room/T.png"));
    EXPECT_FLOAT_EQ(held->getScale(), 0.6f);
    EXPECT_EQ(held->getPosition(),
              stage::Vec2(hold->getContentSize().width / 2, hold->getContentSize().height / 2));
    EXPECT_FALSE(g_logic->canHold());
    // A second press before the next lock holds nothing.
    tapOn(screen->getButton(2));
    EXPECT_EQ(hold->getChildrenCount(), 1u);
    EXPECT_EQ(held->getCells()[0]->getTexture(), picture("res/Room/T.png"));

    tapOn(screen->getButton(1));
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PAUSED);
    tapOn(screen->getButton(1));
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
    // The back key is taken and does nothing.
    backend->input().keyReleased(stage::KeyCode::Back);
    backend->stepFrames(1);
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
}

TEST_F(GameScreenTest, TwoClearedRowsPlayTwoEffectsAndSendCommand8OnceWhenBothHavePlayed) {
    GUIGame* screen = enterGameScreen({O, T, Z, L, S});
    ASSERT_NE(screen, nullptr);
    layTwoRowsForAnO();
    waitOutCountdown();
    ASSERT_TRUE(g_logic->canTouch());
    dropOToTheRight();
    // The hard drop: each of the O's four cells plays its effect over its top edge, tinted with
    // the O's colour, above the cached board.
    const std::vector<Spine2D*> drops = effectsOn(screen->getEffectLayer());
    ASSERT_EQ(drops.size(), 4u);
    for (const auto& [row, column] : {std::pair{0, 9}, {0, 10}, {1, 9}, {1, 10}}) {
        const ImagePiece* cell = screen->getCell(viewIndex(row, column));
        const stage::Vec2 top(cell->getPositionX(), cell->getBoundingBox().getMaxY());
        const auto over = std::find_if(drops.begin(), drops.end(), [&](Spine2D* drop) {
            return std::abs(drop->getPositionX() - top.x) < 1e-3f &&
                   std::abs(drop->getPositionY() - top.y) < 1e-3f;
        });
        ASSERT_NE(over, drops.end()) << row << ", " << column;
        EXPECT_EQ((*over)->getSkeleton()->getColor(), GUIGame::getColor(O));
    }
    // One row-clear effect per row, over the middle of the board at the row's height; the model
    // waits for them.
    const std::vector<Spine2D*> clears = rowClears(screen);
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(screen->getRunningRowClears(), 2);
    const float firstRow = image(screen, "imgRootBoard")->getPositionY();
    EXPECT_FLOAT_EQ(clears[0]->getPositionX(), 720 * 0.46f);
    EXPECT_FLOAT_EQ(clears[0]->getPositionY(), firstRow + 44);
    EXPECT_FLOAT_EQ(clears[1]->getPositionY(), firstRow);
    EXPECT_FALSE(g_logic->canTouch());
    EXPECT_EQ(countLog("processRemoveLineDone"), 0);

    // A finger put down now is refused: its lift later does not turn the next piece.
    backend->input().touchBegan(1, boardPoint());
    backend->input().touchEnded(1, boardPoint(), 40);
    backend->stepFrames(2);
    EXPECT_EQ(GameInput::getInstance()->getGestureState(), GameInput::GESTURE_IDLE);

    // 0.4 s of animation: both end together, and the model hears command 8 once.
    runFor(0.4f);
    EXPECT_TRUE(rowClears(screen).empty());
    EXPECT_EQ(screen->getRunningRowClears(), 0);
    EXPECT_EQ(countLog("Spine2D finish remove line"), 1);
    EXPECT_EQ(countLog("processRemoveLineDone"), 1);
    EXPECT_TRUE(g_logic->canTouch()) << "the next piece falls";
    runFor(1.0f);
    EXPECT_EQ(g_logic->getLogic().getBrick().rotation, 0) << "the refused touch did not rotate it";
    EXPECT_EQ(countLog("processRemoveLineDone"), 1);
    EXPECT_EQ(countLog("command 8 ignored"), 0);
    // The values of the lock cycle reach the texts: two rows at level 1 score 300; the block left
    // makes the stack one row high.
    EXPECT_EQ(text(screen, "txtScore")->getString(), "300");
    EXPECT_EQ(text(screen, "txtTopLine")->getString(), "1");
}

// The score counts up every frame for a second after a lock that scores. Frames that draw nothing
// do not measure it (nobody reads its size); a read in the middle of the count gets the size of the
// number shown, and each drawn frame that shows a new number measures it once.
TEST_F(GameScreenTest, TheScoreCountingUpIsMeasuredOnlyWhenItsSizeIsRead) {
    GUIGame* screen = enterGameScreen({O, T, Z, L, S});
    ASSERT_NE(screen, nullptr);
    layTwoRowsForAnO();
    waitOutCountdown();
    ASSERT_TRUE(g_logic->canTouch());
    stage::Text* score = text(screen, "txtScore");
    ASSERT_NE(score, nullptr);
    dropOToTheRight();
    runFor(0.4f);  // the row clears end; the lock's values reach the texts and the count starts
    const int measured = score->getMeasureCount();
    std::vector<std::string> shown;
    for (int frame = 0; frame < 20; ++frame) {
        backend->stepFrames(1);
        if (shown.empty() || shown.back() != score->getString()) shown.push_back(score->getString());
    }
    ASSERT_GE(shown.size(), 10u) << "the score counts up";
    ASSERT_NE(shown.back(), "300") << "and is still counting";
    EXPECT_EQ(score->getMeasureCount(), measured) << "frames that draw nothing measure nothing";

    stage::Text* once = stage::createObject<stage::Text>(shown.back(), score->getTextStyle());
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(score->getContentSize(), once->getContentSize());
    EXPECT_EQ(score->getBoundingBox().size, once->getBoundingBox().size);
    EXPECT_EQ(score->getMeasureCount(), measured + 1);

    for (int frame = 0; frame < 3; ++frame) {
        const int before = score->getMeasureCount();
        const std::string measuredText = score->getString();
        backend->stepFrames(1);
        ASSERT_FALSE(backend->renderFrame().empty());
        EXPECT_EQ(score->getMeasureCount(), before + (score->getString() != measuredText ? 1 : 0));
    }
    runFor(1.0f);
    EXPECT_EQ(score->getString(), "300");
}

TEST_F(GameScreenTest, ATapWhileAPieceFallsReachesTheGestureController) {
    // The counterpart of the refused touch above: the same finger on the board turns a piece.
    GUIGame* screen = playGame({T, O, Z, L});
    ASSERT_NE(screen, nullptr);
    backend->input().tap(1, boardPoint());
    backend->stepFrames(3);
    EXPECT_EQ(g_logic->getLogic().getBrick().rotation, 1);
}

// Rows cleared above the shown board start no effect. Whatever the mix, the model hears command 8
// exactly once, and the game goes on.
TEST_F(GameScreenTest, RowsThatStartNoEffectStillLetTheModelGoOn) {
    struct Case {
        const char* name;
        const char* row21;
        int effects;
        int withoutEffect;
    };
    // The I enters on row 22 (columns 4 to 7), which the laid cells complete, and cannot fall.
    const Case cases[] = {{"row 22 alone", "...aaaa...", 0, 1}, {"rows 22 and 21", "aaaaaaaaaa", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture of the case before lets go of the log first.
        log.reset();
        log = std::make_unique<LogCapture>();
        GUIGame* screen = enterGameScreen({I, T, O, Z, L});
        ASSERT_NE(screen, nullptr);
        std::vector<std::string> rows(23, "..........");
        rows[0] = "aaa....aaa";
        rows[1] = c.row21;
        layBoard(rows, "aJ");
        waitOutCountdown();
        ASSERT_TRUE(g_logic->canTouch());
        // It lands at once; the fall that fails after 1 s starts the 0.5 s lock delay.
        ASSERT_TRUE(stepUntil([] { return !g_logic->canTouch(); }, 120));
        EXPECT_EQ(static_cast<int>(rowClears(screen).size()), c.effects);
        backend->stepFrames(1);
        EXPECT_EQ(countLog("the cleared rows showed no effect"), c.withoutEffect);
        runFor(1.0f);
        EXPECT_EQ(countLog("processRemoveLineDone"), 1);
        EXPECT_EQ(countLog("command 8 ignored"), 0);
        // The lock cycle ended: either the next piece falls or, with the entry blocked, the game is
        // over.
        EXPECT_TRUE(g_logic->canTouch() || g_logic->getGameState() == World::STATE_IDLE);
        screen->removeFromParent();
        g_layerMgr->forgetScreen(screen);
        backend->stepFrames(1);
    }
}

TEST_F(GameScreenTest, RowClearEffectsThatCannotBeMadeStillLetTheModelGoOn) {
    // The game's resources without the row-clear effect's files.
    // Named after the process: test runs of other builds may share the temporary folder.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("vantor-no-row-clear-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "armature");
    const std::filesystem::path resources = VANTOR_RESOURCE_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(resources)) {
        if (entry.path().filename() != "armature")
            std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    }
    for (const auto& entry : std::filesystem::directory_iterator(resources / "armature")) {
        if (entry.path().filename() != "RemoveLine")
            std::filesystem::create_symlink(entry.path(), folder / "armature" / entry.path().filename());
    }
    stage::FileUtils::instance().setResourceRoot(folder.string());

    GUIGame* screen = enterGameScreen({O, T, Z, L, S});
    ASSERT_NE(screen, nullptr);
    layTwoRowsForAnO();
    waitOutCountdown();
    ASSERT_TRUE(g_logic->canTouch());
    dropOToTheRight();
    EXPECT_EQ(rowClears(screen).size(), 2u) << "two effects without a skeleton";
    EXPECT_GE(countLog("anhang.json"), 2);
    // Each completes on its first frame, as a played effect would: command 8 once.
    backend->stepFrames(3);
    EXPECT_EQ(countLog("processRemoveLineDone"), 1);
    EXPECT_TRUE(g_logic->canTouch());
    runFor(0.5f);
    EXPECT_EQ(countLog("processRemoveLineDone"), 1);
    std::filesystem::remove_all(folder);
}

TEST_F(GameScreenTest, ComboAndClearedBoardEffectsPlayInTheMiddleOfTheBoard) {
    GUIGame* screen = enterGameScreen();
    ASSERT_NE(screen, nullptr);
    const stage::Size size = image(screen, "imgBG")->getContentSize();
    struct Case {
        int event;
        Payload payload;
        const char* skin;
        const char* animation;
    };
    const Case cases[] = {{UIEvent::COMBO, intPayload(3), "3", "animation"},
                          {UIEvent::BOARD_CLEARED, Payload{}, "default", "animation"}};
    for (const Case& c : cases) {
        screen->updateUI(c.event, c.payload);
        const std::vector<Spine2D*> effects = effectsOn(screen);
        ASSERT_EQ(effects.size(), 1u) << c.event;
        ASSERT_NE(effects[0]->getSkeleton(), nullptr);
        EXPECT_EQ(effects[0]->getSkeleton()->getSkin(), c.skin);
        EXPECT_EQ(effects[0]->getSkeleton()->getCurrent(0)->animation, c.animation);
        EXPECT_EQ(effects[0]->getPosition(), stage::Vec2(size.width / 2, size.height / 2));
        // Each leaves once it has played.
        runFor(1.5f);
        EXPECT_TRUE(effectsOn(screen).empty()) << c.event;
    }
}

TEST_F(GameScreenTest, ANewGameClearsTheScreenButKeepsThePreviews) {
    GUIGame* screen = enterGameScreen({O, T, Z, L, S, J, I, T});
    ASSERT_NE(screen, nullptr);
    layTwoRowsForAnO();
    waitOutCountdown();
    dropOToTheRight();
    runFor(0.45f);
    // The T has come; the score counts up to 300 over the next second. Hold the T.
    ASSERT_TRUE(g_logic->canTouch());
    g_logic->gameStep(GameCommand::HOLD_BRICK);
    runFor(0.3f);
    stage::ImageView* hold = image(screen, "imgHold");
    ASSERT_EQ(hold->getChildrenCount(), 1u);
    EXPECT_NE(text(screen, "txtBrick")->getString(), "0");
    EXPECT_NE(text(screen, "txtScore")->getString(), "0") << "the count-up is under way";
    EXPECT_NE(text(screen, "txtScore")->getString(), "300");
    const std::vector<ImageBrick*> previews = screen->getPreviews();

    // As the game-over popup starts a new game.
    g_logic->gameStep(GameCommand::INIT);
    EXPECT_EQ(text(screen, "txtLevel")->getString(), "1");
    for (const char* name : {"txtScore", "txtBrick", "txtTopLine"})
        EXPECT_EQ(text(screen, name)->getString(), "0") << name;
    EXPECT_EQ(text(screen, "txtGoal")->getString(), "5");
    EXPECT_EQ(hold->getChildrenCount(), 0u);
    EXPECT_EQ(screen->getLineLayer()->getSegmentCount(), 0u);
    for (int index = 0; index < 220; ++index) EXPECT_FALSE(screen->getCell(index)->isVisible()) << index;
    EXPECT_EQ(screen->getPreviews(), previews);
    for (size_t i = 1; i < 3; ++i) {
        const bool longPiece = previews[i]->getCells()[0]->getTexture() == picture("res/Room/I.png");
        EXPECT_FLOAT_EQ(previews[i]->getScale(), longPiece ? 0.4f : 0.5f) << i;
    }
    // A count-up of the last game's score does not come back over the "0".
    runFor(1.0f);
    EXPECT_EQ(text(screen, "txtScore")->getString(), "0");
}

TEST_F(GameScreenTest, TheEndOfTheGameGreysTheHoldPanelAndOpensTheGameOverPopup) {
    GUIGame* screen = enterGameScreen({I, T, O, Z});
    ASSERT_NE(screen, nullptr);
    // Blocks under the entry: the I cannot fall, locks there, and the entry stays blocked.
    std::vector<std::string> rows(23, "..........");
    rows[1] = "...aaaa...";
    layBoard(rows, "aJ");
    waitOutCountdown();
    ASSERT_TRUE(stepUntil([] { return g_logic->getGameState() == World::STATE_IDLE; }, 150));
    EXPECT_EQ(screen->getChildByTag(LayerMgr::kPopupTag), nullptr) << "the popup waits for event 1013";
    runFor(0.25f);
    EXPECT_NE(screen->getChildByTag(LayerMgr::kPopupTag), nullptr);
    EXPECT_EQ(image(screen, "imgHold")->getPictureFile(), "res/Room/disHold.png");
    EXPECT_EQ(countLog("sound effect: sound/gameover.mp3"), 1);
}

TEST_F(GameScreenTest, PlayingCreatesNoNodeBeyondTheEffects) {
    GUIGame* screen = playGame({T, O, Z, L, S, J, I, T, O});
    ASSERT_NE(screen, nullptr);
    // Every node under the layout's root, counted once the first piece is in play.
    const auto countNodes = [](const stage::Node* node) {
        int count = 0;
        std::vector<const stage::Node*> open = {node};
        while (!open.empty()) {
            const stage::Node* next = open.back();
            open.pop_back();
            ++count;
            for (const stage::Node* child : next->getChildren()) open.push_back(child);
        }
        return count;
    };
    const int atStart = countNodes(screen->getRootNode());
    // Moves, turns and locks, without a hold (whose first piece is built once) or a cleared row.
    for (int piece = 0; piece < 5; ++piece) {
        for (const int move : {GameAction::ROTATE, GameAction::MOVE_LEFT, GameAction::MOVE_RIGHT})
            action(move);
        for (int i = 0; i < piece; ++i) action(piece % 2 ? GameAction::MOVE_LEFT : GameAction::MOVE_RIGHT);
        action(GameAction::HARD_DROP);
        // The hard-drop effects play over the cells and leave.
        runFor(0.5f);
        EXPECT_EQ(countNodes(screen->getRootNode()), atStart) << "piece " << piece;
    }
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
}

// The board's settled pieces are drawn into its cache once per change: a lock marks the cache and
// the next frame draws it again, showing the change. The falling piece and its ghost are drawn
// above the cache, so its moves, turns and falls show on the next frame without drawing the board
// again; repaints and frames that change nothing keep the picture; a new game marks it too.
TEST_F(GameScreenTest, TheBoardsPictureIsDrawnAgainAfterALockAndOnlyThen) {
    GUIGame* screen = playGame({T, O, Z, L, S});
    ASSERT_NE(screen, nullptr);
    const stage::CachedLayer* cache = screen->getBoardCache();
    stage::Image shown = backend->renderFrame();
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(cache->isDirty());
    screen->updateGrid();
    EXPECT_FALSE(cache->isDirty()) << "a repaint that changed nothing keeps the picture";

    for (const int move : {GameAction::MOVE_LEFT, GameAction::ROTATE, GameAction::MOVE_DOWN,
                           GameAction::MOVE_DOWN, GameAction::MOVE_DOWN}) {
        action(move);
        EXPECT_FALSE(cache->isDirty()) << "action " << move;
        const stage::Image now = backend->renderFrame();
        EXPECT_TRUE(backend->lastDrawList().passes().empty()) << "action " << move;
        EXPECT_NE(now.pixels, shown.pixels) << "action " << move << " shows on the next frame";
        shown = now;
    }
    EXPECT_EQ(backend->renderFrame().pixels, shown.pixels);
    const unsigned cleanCalls = backend->drawCallCount();

    action(GameAction::HARD_DROP);
    EXPECT_TRUE(cache->isDirty()) << "the lock changes the settled board";
    const stage::Image locked = backend->renderFrame();
    ASSERT_EQ(backend->lastDrawList().passes().size(), 1u);
    const stage::PixelBox rows = backend->lastDrawList().passes()[0].region;
    EXPECT_GT(rows.height, 0) << "the rows the lock changed, not the whole board";
    EXPECT_LT(rows.height, locked.height / 4);
    EXPECT_GT(backend->drawCallCount(), cleanCalls);
    EXPECT_FALSE(cache->isDirty());
    EXPECT_NE(locked.pixels, shown.pixels);
    EXPECT_EQ(backend->renderFrame().pixels, locked.pixels);
    EXPECT_TRUE(backend->lastDrawList().passes().empty()) << "an unchanged board is not drawn again";

    screen->initGame();
    EXPECT_TRUE(cache->isDirty()) << "a new game empties the board";
}

// What the cache shows is what drawing its content directly shows, pixel for pixel, at every frame
// of a played sequence: pieces moved, turned, dropped, rows cleared with their effects, the next
// piece falling above a board whose picture was drawn before it came.
TEST_F(GameScreenTest, APlayedSequenceLooksTheSameDrawnThroughTheCacheAndDirectly) {
    GUIGame* screen = enterGameScreen({O, O, O, O, O, T, I});
    ASSERT_NE(screen, nullptr);
    layTwoRowsForAnO();
    waitOutCountdown();
    std::unique_ptr<stage::Renderer> direct;
    // The frame with every cache's content drawn through, beside the frame as the game draws it.
    const auto sameBothWays = [&](const char* when) {
        const stage::Image cached = backend->renderFrame();
        ASSERT_FALSE(cached.empty()) << when;
        const stage::View& view = stage::Engine::instance().view();
        stage::DrawList flat;
        flat.setDrawsCachesThrough(true);
        flat.setPointsPerPixel(1.0f / view.getScale());
        flat.setTargetPixels(view.getVisibleRect(), cached.width, cached.height);
        stage::Engine::instance().drawScene(flat);
        // Made in the context the backend's frames made current.
        if (!direct) direct = std::make_unique<stage::Renderer>();
        direct->render(flat, view.getVisibleRect(), cached.width, cached.height);
        const stage::Image drawn = stage::OffscreenContext::acquire()->readPixels();
        ASSERT_EQ(drawn.pixels.size(), cached.pixels.size()) << when;
        int worst = 0, count = 0, first = -1;
        for (size_t i = 0; i < drawn.pixels.size(); ++i) {
            const int d = std::abs(int(drawn.pixels[i]) - int(cached.pixels[i]));
            if (d > 0 && first < 0) first = int(i / 4);
            count += d > 0;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(count, 0) << when << " worst " << worst << " first at " << first % cached.width << ","
                            << first / cached.width;
    };
    sameBothWays("the first piece falling");
    const int steps[] = {GameAction::ROTATE,     GameAction::MOVE_LEFT,  GameAction::MOVE_DOWN,
                         GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT,
                         GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT, GameAction::HARD_DROP};
    for (const int step : steps) {
        action(step);
        backend->stepFrames(1);
        sameBothWays(("after action " + std::to_string(step)).c_str());
    }
    // The row-clear effects play over the board, then the next piece comes.
    for (int frame = 0; frame < 90; frame += 10) {
        backend->stepFrames(10);
        sameBothWays(("frame " + std::to_string(frame) + " of the clear").c_str());
    }
    for (const int step : {GameAction::MOVE_LEFT, GameAction::ROTATE, GameAction::HARD_DROP}) {
        action(step);
        backend->stepFrames(1);
        sameBothWays(("the next piece, after action " + std::to_string(step)).c_str());
    }
}

// The falling piece and its ghost are drawn in windows over the board's picture. What shows is what
// drawing the whole board around them shows, at every frame of a played sequence: nothing a cell
// draws past its edges is cut at a window's edge, settled cells drawn after a falling one in the
// board's order still lie over it, and nothing is drawn twice where the piece's window meets its
// ghost's.
TEST_F(GameScreenTest, TheFallingPieceInItsWindowsLooksAsTheWholeBoardDrawnAroundIt) {
    GUIGame* screen = enterGameScreen({T, S, I, L, Z, J, O});
    ASSERT_NE(screen, nullptr);
    // A ragged stack: the ghost lands beside and under settled cells on both sides.
    layBoard({"..b....a..", ".bb...aa..", "aab.a.aab.", "aaaaa.aaab", "aaaaa.aaaa"}, "aJ bL");
    waitOutCountdown();
    BoardView& board = screen->getBoardView();
    const auto sameAsWholeBoard = [&](const std::string& when) {
        const stage::Image windows = backend->renderFrame();
        board.setWholeBoardWindow(true);
        const stage::Image whole = backend->renderFrame();
        board.setWholeBoardWindow(false);
        ASSERT_FALSE(windows.empty()) << when;
        EXPECT_EQ(windows.pixels, whole.pixels) << when;
    };
    sameAsWholeBoard("the first piece falling");
    // Down to the stack, where piece and ghost meet, then to either side of the gap and in.
    const int steps[] = {
        GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,
        GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,
        GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,  GameAction::MOVE_DOWN,
        GameAction::MOVE_LEFT,  GameAction::ROTATE,     GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT,
        GameAction::MOVE_RIGHT, GameAction::ROTATE,     GameAction::HARD_DROP,  GameAction::MOVE_RIGHT,
        GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT, GameAction::HARD_DROP,
        GameAction::ROTATE,     GameAction::MOVE_LEFT,  GameAction::MOVE_LEFT};
    int shown = 0;
    for (const int step : steps) {
        action(step);
        backend->stepFrames(1);
        sameAsWholeBoard("after step " + std::to_string(shown++) + " (action " + std::to_string(step) + ")");
    }
}

}  // namespace
