#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Layer/LayerMgr.h"
#include "Engine/Sound/GameSound.h"
#include "Engine/Sound/SoundMgr.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Model/GameIds.h"
#include "Model/GenerateBrick.h"
#include "Model/Grid.h"
#include "Model/World.h"
#include "Stage/base/Log.h"
#include "Stage/host/VibrationRecorder.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/core/EngineFixture.h"

/// One UI event as a screen saw it, with its payload copied out during the call.
struct RecordedEvent {
    int id;
    /// The payload's values, widened: none, one int, or the list.
    std::vector<int64_t> values;
    Payload::Kind kind = Payload::Kind::None;
};

/// A main screen that keeps every UI event it receives. `onEvent` lets a test look at the model
/// while the event is being delivered.
class RecordingScreen : public IMainScreen {
public:
    void updateUI(int event, Payload data) override {
        RecordedEvent recorded{event, {}, data.kind()};
        switch (data.kind()) {
            case Payload::Kind::None:
                break;
            case Payload::Kind::Int32:
                recorded.values.push_back(payloadInt(data));
                break;
            case Payload::Kind::Int32List:
                for (size_t i = 0; i < data.size(); ++i) recorded.values.push_back(payloadAt<int32_t>(data, i));
                break;
            case Payload::Kind::Int64List:
                for (size_t i = 0; i < data.size(); ++i) recorded.values.push_back(payloadAt<int64_t>(data, i));
                break;
        }
        events.push_back(recorded);
        if (onEvent) onEvent(recorded);
    }

    std::vector<int> ids() const {
        std::vector<int> result;
        for (const RecordedEvent& event : events) result.push_back(event.id);
        return result;
    }
    int count(int id) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [id](const RecordedEvent& e) { return e.id == id; }));
    }
    /// The values of the last event `id` that carried any.
    std::vector<int64_t> lastValues(int id) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->id == id && !it->values.empty()) return it->values;
        }
        return {};
    }
    /// How many lock cycles have reported their values (stack height, score, goal, level).
    int lockCycles() const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const RecordedEvent& e) {
            return e.id == UIEvent::BOARD_CHANGED && !e.values.empty();
        }));
    }

    std::vector<RecordedEvent> events;
    std::function<void(const RecordedEvent&)> onEvent;
};

/// Writes a picture of the bottom of the playfield into `grid`: one string of ten characters per
/// row, top row first and the last string the bottom row; 'X' is a locked block, anything else
/// empty. Rows above the picture are emptied.
inline void layBoard(Grid& grid, const std::vector<const char*>& picture) {
    const int firstRow = Utility::ROWS - static_cast<int>(picture.size());
    for (int row = 0; row < Utility::ROWS; ++row) {
        for (int col = 1; col <= 10; ++col) grid[Utility::getId(row, col)] = Piece{};
    }
    int row = firstRow;
    for (const char* line : picture) {
        EXPECT_EQ(std::string(line).size(), 10u) << "a row of the picture has ten columns";
        for (int col = 1; col <= 10; ++col) {
            // Serials of laid blocks stay clear of the game's own piece numbers.
            if (line[col - 1] == 'X')
                grid[Utility::getId(row, col)] = Piece{static_cast<int>(BrickType::O), 9000 + row};
        }
        ++row;
    }
}

/// The model's feedback outlet as the game has it, the sound facade, with a note of every effect
/// sound the model asked for, whatever the sound switch then lets through.
class FeedbackLog : public IGameFeedback {
public:
    void playEffectSound(const std::string& file) override {
        sounds.push_back(file);
        g_gameSound->playEffectSound(file);
    }
    void vibrate(float seconds) override { g_gameSound->vibrate(seconds); }
    /// How many times the model asked for `file`.
    int count(const std::string& file) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), file)); }

    std::vector<std::string> sounds;
};

/// The real game model with every service it talks to, on the real engine with a virtual clock.
/// Each frame runs the game's own frame order for the model: the timer ticks, then `gameLoop`.
class ModelFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        log_ = std::make_unique<LogCapture>(stage::LogLevel::Debug);
        g_layerMgr = LayerMgr::create();
        g_uiEvents = g_layerMgr.get();
        g_layerMgr->setMainScreen(&screen_);
        g_userInfo = UserInfo::create();
        g_soundMgr = SoundMgr::create();
        g_gameSound = GameSound::create();
        g_feedback = &feedback_;
        g_timer = AsyncTimer<long double>::create();
        g_logic = World::create();
        scheduleEveryFrame(this, [](float dt) {
            g_timer->tick();
            g_logic->gameLoop(dt);
        });
    }

    void TearDown() override {
        EngineFixture::TearDown();
        GenerateBrick::getInstance()->setForcedKinds({});
        g_logic.reset();
        g_timer.reset();
        g_gameSound.reset();
        g_soundMgr.reset();
        g_userInfo.reset();
        g_layerMgr.reset();
        log_.reset();
    }

    /// Commands 1 and 2 as the game screen sends them, with the kinds the game will deal forced:
    /// the first three fill the queue, the fourth is drawn at the first spawn, and so on.
    void setUpGame(const std::vector<int>& kinds) {
        ASSERT_TRUE(GenerateBrick::getInstance()->setForcedKinds(kinds));
        world().gameStep(GameCommand::INIT);
        world().gameStep(GameCommand::START_GAME);
    }
    /// Set up, then the first piece (command 3, as at the end of the countdown).
    void startGame(const std::vector<int>& kinds) {
        setUpGame(kinds);
        world().gameStep(GameCommand::NEXT_BRICK);
    }

    void action(int action) { world().gameStep(GameCommand::DO_ACTION, intPayload(action)); }
    /// Sends the actions of `moves`: 'L' left, 'R' right, 'D' down, 'T' turn, 'H' hard drop.
    void play(const std::string& moves) {
        for (const char move : moves) {
            switch (move) {
                case 'L':
                    action(GameAction::MOVE_LEFT);
                    break;
                case 'R':
                    action(GameAction::MOVE_RIGHT);
                    break;
                case 'D':
                    action(GameAction::MOVE_DOWN);
                    break;
                case 'T':
                    action(GameAction::ROTATE);
                    break;
                case 'H':
                    action(GameAction::HARD_DROP);
                    break;
                default:
                    FAIL() << "unknown move " << move;
            }
        }
    }

    /// What the game asked the device to vibrate during the test.
    stage::VibrationRecorder& vibrations() { return platform_->vibrations(); }

    static World& world() { return *g_logic; }
    static Grid& grid() { return g_logic->gridForTests(); }
    static const Brick& brick() { return g_logic->getLogic().getBrick(); }
    /// Row and column of the current piece's pivot.
    static Coordinates pivot() { return Utility::getCoordinates(brick().id); }

    RecordingScreen screen_;
    FeedbackLog feedback_;
    std::unique_ptr<LogCapture> log_;
};
