#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Controller/GameInput.h"
#include "Game/View/GUIGame.h"
#include "Game/View/ImagePiece.h"
#include "Model/GameIds.h"
#include "Model/GenerateBrick.h"
#include "Model/Grid.h"
#include "Model/Utility.h"
#include "Model/World.h"
#include "Stage/base/RefPtr.h"
#include "Stage/host/Ads.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/DrawNode.h"
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Stage/base/LogCapture.h"

/// The real game screen over the real model, made by the screen manager and put on stage the way
/// the game does, on the headless backend in virtual time. Every frame runs the game's own order:
/// the timer, the gesture controller, the model's timers, then the screen's frame.
class GameScreenFixture : public ScreenFixture {
protected:
    /// Piece kinds, for the lists of kinds a test deals.
    static constexpr int I = 0, J = 1, L = 2, O = 3, S = 4, T = 5, Z = 6;

    void SetUp() override {
        ScreenFixture::SetUp();
        log = std::make_unique<LogCapture>();
        GameInput::getInstance()->reset();
        engine().scheduler().schedule(this, [](float dt) {
            g_timer->tick();
            GameInput::getInstance()->update(dt);
            g_logic->gameLoop(dt);
            g_layerMgr->update(dt);
        });
    }

    void TearDown() override {
        ScreenFixture::TearDown();
        GenerateBrick::getInstance()->setForcedKinds({});
        GameInput::getInstance()->reset();
        log.reset();
    }

    /// The game screen on stage: made by the screen manager, in a scene of its own at once (no
    /// fade), so it enters and starts a game in this call. `kinds` forces the pieces dealt: the
    /// first three fill the queue, then one per spawn.
    GUIGame* enterGameScreen(const std::vector<int>& kinds = {}) {
        if (!kinds.empty()) {
            EXPECT_TRUE(GenerateBrick::getInstance()->setForcedKinds(kinds));
        }
        auto* screen = dynamic_cast<GUIGame*>(LayerMgr::createScreen(LAYER_GAME));
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        g_layerMgr->setMainScreen(screen);
        runEmptyScene()->addChild(screen);
        return screen;
    }

    /// The 2.9 s of the countdown, from its first frame on (the frame after the screen entered) to
    /// the spawn of the first piece.
    void waitOutCountdown() {
        runFor(2.9f);
        backend->stepFrames(1);
    }

    /// Enters the game screen and waits out the countdown, so the first piece is falling.
    GUIGame* playGame(const std::vector<int>& kinds) {
        GUIGame* screen = enterGameScreen(kinds);
        waitOutCountdown();
        EXPECT_TRUE(g_logic->canTouch()) << "the first piece falls after the countdown";
        return screen;
    }

    static Grid& grid() { return g_logic->gridForTests(); }

    /// Serials far above the live game's, whose falling piece is drawn apart from the rest: a laid
    /// board is settled pieces and a ghost.
    static constexpr int kLaidSerials = 1000000;

    /// Writes a board into the model, row 0 (the bottom) last: "." empty, "g" the ghost of the
    /// instance `ghostOf`, any other letter one piece instance, whose kind letter (I J L O S T Z)
    /// `kinds` gives as pairs: "tT uI" makes t a T and u an I. Each instance gets its own serial
    /// (kLaidSerials plus its position in `kinds`); rows above the picture are emptied.
    static void layBoard(const std::vector<std::string>& rows, const std::string& kinds, char ghostOf = 0) {
        const auto serialOf = [&](char instance) {
            const size_t at = kinds.find(std::string(1, instance));
            EXPECT_TRUE(at != std::string::npos && at % 3 == 0) << "no kind for piece " << instance;
            return kLaidSerials + static_cast<int>(at / 3);
        };
        const std::string letters = "IJLOSTZ";
        for (int id = 0; id < Utility::ROWS * Utility::COLUMNS; ++id) {
            const int column = id % Utility::COLUMNS;
            if (column >= 1 && column <= 10) grid()[id] = Piece{};
        }
        const int count = static_cast<int>(rows.size());
        for (int i = 0; i < count; ++i) {
            const int rowFromBottom = count - 1 - i;
            EXPECT_EQ(rows[i].size(), 10u);
            for (int column = 1; column <= 10; ++column) {
                const char instance = rows[i][column - 1];
                if (instance == '.') continue;
                Piece& cell = grid()[rowFromBottom * Utility::COLUMNS + column];
                if (instance == 'g') {
                    cell = Piece{Piece::GHOST, serialOf(ghostOf)};
                    continue;
                }
                const char kind = kinds[kinds.find(std::string(1, instance)) + 1];
                cell = Piece{static_cast<int>(letters.find(kind)), serialOf(instance)};
            }
        }
    }

    /// The view index of the cell in `column` (1..10) of `row` (from the bottom).
    static int viewIndex(int row, int column) { return Utility::convertId(row * Utility::COLUMNS + column); }

    static stage::Texture2D* picture(const std::string& file) {
        return stage::TextureCache::instance().addImage(file);
    }

    /// Starts the ads kit, so the placements the screen shows reach the headless recorder.
    static void startAds() {
        stage::AdsSettings settings;
        settings.appKey = std::string(32, 'a');
        settings.appSecret = std::string(16, 'b');
        settings.store = "googleplay";
        EXPECT_TRUE(stage::Ads::instance().init(settings));
    }

    std::unique_ptr<LogCapture> log;
};
