#include <gtest/gtest.h>

#include <vector>

#include "Engine/Screen/BaseLayer.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/RefPtr.h"
#include "app/KeyBindings.h"
#include "tests/Classes/Model/ModelFixture.h"

namespace {

const std::vector<int> kTs(8, static_cast<int>(BrickType::T));

/// The desktop keys against the real game model, in virtual time.
class KeyBindingsTest : public ModelFixture {
protected:
    static int column() { return pivot().col; }
    static int row() { return pivot().row; }

    KeyBindings keys_;
};

TEST_F(KeyBindingsTest, MoveTurnAndDropThePieceWhileItFalls) {
    startGame(kTs);
    const int col = column();
    keys_.keyDown(GameKey::Left);
    keys_.keyDown(GameKey::Left, true);  // the system's repeat: the game repeats on its own
    EXPECT_EQ(column(), col - 1);
    keys_.keyUp(GameKey::Left);
    keys_.keyDown(GameKey::Right);
    keys_.keyUp(GameKey::Right);
    EXPECT_EQ(column(), col);
    keys_.keyDown(GameKey::Up);
    keys_.keyDown(GameKey::Up, true);  // a held Up turns once
    EXPECT_EQ(brick().rotation, 1);
    keys_.keyDown(GameKey::Space);
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 1);
    EXPECT_EQ(screen_.lockCycles(), 1);
}

// Each row: the delay and rate, how many frames (1/60 s each) the side is held, and the columns
// it has moved by then: one at once, one at the delay, then one per rate.
struct HeldSide {
    int das;
    int arr;
    int frames;
    int moved;
};

TEST_F(KeyBindingsTest, AHeldSideMovesAtOnceThenAfterTheDelayThenAtTheRate) {
    const HeldSide cases[] = {
        {167, 33, 0, 1}, {167, 33, 10, 1}, {167, 33, 11, 2}, {167, 33, 13, 3}, {100, 50, 5, 1},
        {100, 50, 7, 2}, {100, 50, 8, 2},   {100, 50, 10, 3}, {0, 0, 1, 3},     {50, 1000, 30, 2},
    };
    for (const HeldSide& held : cases) {
        SCOPED_TRACE(testing::Message() << held.das << "/" << held.arr << " for " << held.frames);
        startGame(kTs);
        keys_.setRepeat(held.das, held.arr);
        const int col = column();
        keys_.keyDown(GameKey::Left);
        stepFrames(held.frames);
        // A T's pivot reaches the wall three columns from its spawn.
        EXPECT_EQ(col - column(), std::min(held.moved, 3));
        keys_.keyUp(GameKey::Left);
        const int released = column();
        stepFrames(30);
        EXPECT_EQ(column(), released) << "moved after the release";
        world().gameStep(GameCommand::INIT);
    }
}

TEST_F(KeyBindingsTest, TheSidePressedLastRepeatsAndTheOtherTakesOverWhenItComesUp) {
    startGame(kTs);
    const int col = column();
    keys_.keyDown(GameKey::Left);
    keys_.keyDown(GameKey::Right);
    EXPECT_EQ(column(), col);
    // Right held past its delay: Left, still down, does not pull the other way.
    stepFrames(11);
    EXPECT_EQ(column(), col + 1);
    keys_.keyUp(GameKey::Right);
    EXPECT_EQ(column(), col + 1);
    stepFrames(11);
    EXPECT_EQ(column(), col) << "Left repeats again from the start of its delay";
}

TEST_F(KeyBindingsTest, ReleasingEverythingStopsTheRepeatsAndTheSoftDrop) {
    startGame(kTs);
    keys_.keyDown(GameKey::Left);
    keys_.keyDown(GameKey::Down);
    keys_.releaseAll();
    const int col = column();
    const int released = row();
    stepFrames(30);
    EXPECT_EQ(column(), col) << "a side went on repeating";
    EXPECT_LE(row() - released, 1) << "the soft drop went on";
}

TEST_F(KeyBindingsTest, DownHeldSoftDropsUntilItComesUp) {
    startGame(kTs);
    const int spawnRow = row();
    keys_.keyDown(GameKey::Down);
    stepFrames(30);
    // A lower bound only, so the test does not fix the exact soft drop speed.
    EXPECT_GE(row() - spawnRow, 10);
    keys_.keyUp(GameKey::Down);
    const int released = row();
    stepFrames(30);
    // The release starts the fall count afresh, so 30 frames are too few for the next row.
    EXPECT_EQ(row(), released);
    // A second release sends nothing more: the fall count is not restarted again.
    stepFrames(25);
    keys_.keyUp(GameKey::Down);
    stepFrames(6);
    // By now 30 + 25 + 6 = 61 frames have passed since the first release, enough for one row. Had
    // the second release restarted the count, only 6 would have counted and the row would be
    // unchanged.
    EXPECT_EQ(row(), released + 1);
}

TEST_F(KeyBindingsTest, HoldOncePerPiece) {
    startGame(kTs);
    keys_.keyDown(GameKey::C);
    EXPECT_EQ(screen_.count(UIEvent::BRICK_HELD), 1);
    keys_.keyDown(GameKey::C);
    // The count runs over the whole test, so a total still at 1 means the second C was refused.
    EXPECT_EQ(screen_.count(UIEvent::BRICK_HELD), 1);
}

TEST_F(KeyBindingsTest, PieceKeysDoNothingWithoutAFallingPieceOrWhilePaused) {
    // Set up and counting down: no piece yet.
    setUpGame(kTs);
    for (const GameKey key :
         {GameKey::Left, GameKey::Right, GameKey::Up, GameKey::Down, GameKey::Space, GameKey::C})
        keys_.keyDown(key);
    keys_.keyUp(GameKey::Down);
    EXPECT_EQ(screen_.count(UIEvent::BOARD_CHANGED), 0);
    EXPECT_EQ(screen_.count(UIEvent::BRICK_HELD), 0);

    // Steps past the countdown by hand, so that there is a piece to leave unmoved during the
    // pause.
    world().gameStep(GameCommand::NEXT_BRICK);
    keys_.keyDown(GameKey::P);
    ASSERT_EQ(world().getGameState(), World::STATE_PAUSED);
    const int col = column();
    keys_.keyDown(GameKey::Left);
    keys_.keyDown(GameKey::C);
    EXPECT_EQ(column(), col);
    EXPECT_EQ(screen_.count(UIEvent::BRICK_HELD), 0);
    keys_.keyDown(GameKey::P);
    EXPECT_EQ(world().getGameState(), World::STATE_PLAYING);
}

TEST_F(KeyBindingsTest, PauseOnlyWhilePlayingOrPausedAndNoPopupIsOpen) {
    // Idle: before the first game (and after the end) P does nothing.
    keys_.keyDown(GameKey::P);
    EXPECT_EQ(world().getGameState(), World::STATE_IDLE);

    startGame(kTs);
    stage::RefPtr<BaseLayer> gameScreen(BaseLayer::create(3));
    g_layerMgr->setMainScreen(gameScreen.get());
    stage::Node* popup = stage::Node::create();
    // The popup is known by its tag on the main screen's child; with it there P is ignored, and
    // once it is removed the same key pauses.
    gameScreen->addChild(popup, 0, LayerMgr::kPopupTag);
    keys_.keyDown(GameKey::P);
    EXPECT_EQ(world().getGameState(), World::STATE_PLAYING);

    gameScreen->removeChild(popup);
    keys_.keyDown(GameKey::P);
    EXPECT_EQ(world().getGameState(), World::STATE_PAUSED);
    // The fixture's screen goes back in before the local one is released, so the manager is not
    // left with a screen this test has finished with.
    g_layerMgr->setMainScreen(&screen_);
    gameScreen = nullptr;
    stage::AutoreleasePool::instance().drain();
}

TEST_F(KeyBindingsTest, KeyNamesOfScripts) {
    const std::pair<const char*, GameKey> names[] = {
        {"left", GameKey::Left},   {"right", GameKey::Right}, {"up", GameKey::Up}, {"down", GameKey::Down},
        {"space", GameKey::Space}, {"c", GameKey::C},         {"p", GameKey::P}};
    for (const auto& [name, key] : names) EXPECT_EQ(KeyBindings::keyFromName(name), key) << name;
    // Names are case sensitive: "left" is a key, "Left" is not.
    for (const char* unknown : {"Left", "shift", "", "back"})
        EXPECT_FALSE(KeyBindings::keyFromName(unknown)) << unknown;
}

}  // namespace
