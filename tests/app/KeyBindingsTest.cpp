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
    keys_.keyDown(GameKey::Left, true);  // the system's repeat moves too
    EXPECT_EQ(column(), col - 2);
    keys_.keyDown(GameKey::Right);
    EXPECT_EQ(column(), col - 1);
    keys_.keyDown(GameKey::Up);
    keys_.keyDown(GameKey::Up, true);  // a held Up turns once
    EXPECT_EQ(brick().rotation, 1);
    keys_.keyDown(GameKey::Space);
    EXPECT_EQ(screen_.count(UIEvent::HARD_DROP), 1);
    EXPECT_EQ(screen_.lockCycles(), 1);
}

TEST_F(KeyBindingsTest, DownHeldSoftDropsUntilItComesUp) {
    startGame(kTs);
    const int spawnRow = row();
    keys_.keyDown(GameKey::Down);
    stepFrames(30);
    EXPECT_GE(row() - spawnRow, 10);
    keys_.keyUp(GameKey::Down);
    const int released = row();
    stepFrames(30);
    EXPECT_EQ(row(), released);
    // A second release sends nothing more: the fall count is not restarted again.
    stepFrames(25);
    keys_.keyUp(GameKey::Down);
    stepFrames(6);
    EXPECT_EQ(row(), released + 1);
}

TEST_F(KeyBindingsTest, HoldOncePerPiece) {
    startGame(kTs);
    keys_.keyDown(GameKey::C);
    EXPECT_EQ(screen_.count(UIEvent::BRICK_HELD), 1);
    keys_.keyDown(GameKey::C);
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
    gameScreen->addChild(popup, 0, LayerMgr::kPopupTag);
    keys_.keyDown(GameKey::P);
    EXPECT_EQ(world().getGameState(), World::STATE_PLAYING);

    gameScreen->removeChild(popup);
    keys_.keyDown(GameKey::P);
    EXPECT_EQ(world().getGameState(), World::STATE_PAUSED);
    g_layerMgr->setMainScreen(&screen_);
    gameScreen = nullptr;
    stage::AutoreleasePool::instance().drain();
}

TEST_F(KeyBindingsTest, KeyNamesOfScripts) {
    const std::pair<const char*, GameKey> names[] = {
        {"left", GameKey::Left},   {"right", GameKey::Right}, {"up", GameKey::Up}, {"down", GameKey::Down},
        {"space", GameKey::Space}, {"c", GameKey::C},         {"p", GameKey::P}};
    for (const auto& [name, key] : names) EXPECT_EQ(KeyBindings::keyFromName(name), key) << name;
    for (const char* unknown : {"Left", "shift", "", "back"})
        EXPECT_FALSE(KeyBindings::keyFromName(unknown)) << unknown;
}

}  // namespace
