#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Screen/BaseLayer.h"
#include "Game/Controller/GameInput.h"
#include "Model/GameIds.h"
#include "Model/GenerateBrick.h"
#include "Model/World.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/io/FileUtils.h"
#include "Stage/io/KeyValueStore.h"
#include "Stage/ui/Button.h"
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Stage/io/TempFolder.h"

/// Points the engine's data folder at a folder of this test program's own before any test runs,
/// so the engine's store (bound to its folder on first use) never touches the user's saved data.
class PopupDataFolder : public ::testing::Environment {
public:
    void SetUp() override { stage::FileUtils::instance().setWritablePath(folder_.path().string()); }

private:
    TempFolder folder_;
};

/// The popups over the game screen, on the headless backend with the game's own resources, the
/// real game model and the engine's store, in virtual time. Each frame runs the game's own order:
/// timer, gesture controller, model, screens. Touches come through the backend's input queue.
class PopupFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        engine().scheduler().unschedule(this);
        engine().scheduler().schedule(this, [](float dt) {
            g_timer->tick();
            GameInput::getInstance()->update(dt);
            g_logic->gameLoop(dt);
            g_layerMgr->update(dt);
        });
        GameInput::getInstance()->reset();
        g_logic = World::create();
        g_userInfo->setLocalData();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        GenerateBrick::getInstance()->setForcedKinds({});
        g_logic.reset();
    }

    static stage::KeyValueStore& store() { return stage::KeyValueStore::instance(); }

    /// The game screen on stage with a game playing (its first piece falling), however far the
    /// game screen itself drives the game when it enters.
    void enterGameWithAPiece() {
        g_layerMgr->replaceScene(LAYER_GAME);
        ASSERT_TRUE(
            stepUntil([] { return g_layerMgr->getMainLayer() && g_layerMgr->getMainLayer()->isRunning(); }));
        runFor(0.5f);  // the scene's fade in
        if (g_logic->getGameState() == World::STATE_IDLE) g_logic->gameStep(GameCommand::INIT);
        if (g_logic->getGameState() == World::STATE_IDLE) g_logic->gameStep(GameCommand::START_GAME);
        // What the countdown sends when it ends; the model takes only the first.
        g_logic->gameStep(GameCommand::NEXT_BRICK);
        ASSERT_TRUE(g_logic->canTouch());
    }

    /// Plays a game of Os only (`dealOnlyOs` before it starts) to its end, dropping them straight
    /// down, after first filling the two bottom rows with five of them side by side when
    /// `clearTwoRows`, so the game scores. Then waits for the game-over popup (opening it as the
    /// game screen does on the game-over event, where the game screen in place does not).
    void playToGameOver(bool clearTwoRows) {
        playOsToTheEnd(clearTwoRows);
        if (!stepUntil([] { return popup() != nullptr; }, 30)) g_layerMgr->showEndGame();
        runFor(0.3f);  // its appearing
        ASSERT_NE(popup(), nullptr);
    }
    /// The game part of `playToGameOver`: the model only, whatever is on stage.
    void playOsToTheEnd(bool clearTwoRows) {
        int placed = 0;
        for (int piece = 0; g_logic->getGameState() == World::STATE_PLAYING && piece < 40; ++piece) {
            ASSERT_TRUE(stepUntil([] { return g_logic->canTouch(); }, 120) || waitedForRowClear());
            if (g_logic->getGameState() != World::STATE_PLAYING) break;
            if (clearTwoRows && placed < 5) {
                for (int i = 0; i < 5; ++i) action(GameAction::MOVE_LEFT);
                for (int i = 0; i < 2 * placed; ++i) action(GameAction::MOVE_RIGHT);
                ++placed;
            }
            action(GameAction::HARD_DROP);
        }
        ASSERT_EQ(g_logic->getGameState(), World::STATE_IDLE);
    }

    static void dealOnlyOs() {
        ASSERT_TRUE(GenerateBrick::getInstance()->setForcedKinds(std::vector<int>(60, 3)));
    }

    static void action(int action) { g_logic->gameStep(GameCommand::DO_ACTION, intPayload(action)); }

    /// The popup over the game screen (tagged 103 by the screen manager), or null.
    static BaseLayer* popup() {
        BaseLayer* screen = g_layerMgr->getMainLayer();
        return screen ? dynamic_cast<BaseLayer*>(screen->getChildByTag(LayerMgr::kPopupTag)) : nullptr;
    }

    /// A finger down and up again one frame later at `at`, in design points; then two frames.
    void tapAt(const stage::Vec2& at) {
        backend->input().tap(0, at);
        backend->stepFrames(3);
    }
    /// A tap on the centre of the popup's button tagged `tag`.
    void tapButton(int tag) {
        ASSERT_NE(popup(), nullptr);
        stage::Button* button = popup()->getButton(tag);
        ASSERT_NE(button, nullptr) << "no button tagged " << tag;
        const stage::Size size = button->getContentSize();
        tapAt(button->convertToWorldSpace(stage::Vec2(size.width / 2, size.height / 2)));
    }
    void pressBack() {
        backend->input().keyReleased(stage::KeyCode::Back);
        backend->stepFrames(1);
    }
    /// Waits out a popup's hiding; true when it has gone.
    bool popupGoes() {
        return stepUntil([] { return popup() == nullptr; }, 60);
    }

    /// After a clear the model waits for the game screen's row-clear effects; where the game
    /// screen in place plays none, this sends what it would. True when a piece is up again or the
    /// game has ended.
    bool waitedForRowClear() {
        if (g_logic->getGameState() == World::STATE_PLAYING && !g_logic->canTouch())
            g_logic->gameStep(GameCommand::REMOVE_LINE_DONE);
        return g_logic->canTouch() || g_logic->getGameState() != World::STATE_PLAYING;
    }

    /// How many times the sound driver did `kind` to a file whose name holds `part`.
    int soundEvents(stage::HeadlessAudioDriver::Event::Kind kind, const std::string& part) const {
        int count = 0;
        for (const auto& event : backend->audio().events()) {
            if (event.kind == kind && event.path.find(part) != std::string::npos) ++count;
        }
        return count;
    }
};
