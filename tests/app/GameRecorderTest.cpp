#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <string>

#include "Model/GameIds.h"
#include "Stage/io/FileUtils.h"
#include "app/GameRecorder.h"
#include "app/Replay.h"
#include "tests/Classes/Model/ModelFixture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

/// The recorder against the real model and engine, in virtual time, writing to a folder of its
/// own; what it writes is read back as the replay reader reads it.
class GameRecorderTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        savedFolder_ = stage::FileUtils::instance().writablePath();
        stage::FileUtils::instance().setWritablePath(folder_.path().string());
    }
    void TearDown() override {
        stage::FileUtils::instance().setWritablePath(savedFolder_);
        ModelFixture::TearDown();
    }

    Replay readBack(const std::string& name) {
        std::string problem;
        std::optional<Replay> replay = Replay::readFile(folder_.file("replays/" + name), problem);
        EXPECT_TRUE(replay) << problem;
        return replay ? *replay : Replay{};
    }

    TempFolder folder_;
    std::string savedFolder_;
};

TEST_F(GameRecorderTest, TouchesKeysAndTimeStepsComeBackExactlyByFrame) {
    GameRecorder::Settings settings;
    settings.seed = 77;
    settings.dasMs = 150;
    settings.arrMs = 20;
    GameRecorder recorder(nullptr, settings);
    ASSERT_TRUE(GenerateBrick::getInstance()->setForcedKinds({5, 3}));
    stage::EventDispatcher& dispatcher = engine().eventDispatcher();
    dispatcher.dispatchTouchBegan(0, stage::Vec2(1, 1));  // before the game: not recorded

    recorder.onCommand(GameCommand::INIT, Payload());
    // Places a letterbox gives: fractions no short decimal holds.
    const float places[] = {0.1f, 359.99997f, 1e-7f, 1280.0f / 3.0f, -3.25f, 719.5f};
    dispatcher.dispatchTouchBegan(0, stage::Vec2(places[0], places[1]));
    stepFrames(2);
    clock_->setFrameStep(std::chrono::nanoseconds(16'000'123));
    stepFrames(1);
    dispatcher.dispatchTouchMoved(2, stage::Vec2(places[2], places[3]));
    recorder.recordKey(GameKey::Left, true);
    stepFrames(1);
    dispatcher.dispatchTouchCancelled(2, stage::Vec2(places[4], places[5]));
    dispatcher.dispatchKeyReleased(stage::KeyCode::Back);
    dispatcher.dispatchKeyReleased(stage::KeyCode::Enter);  // not a key the game hears
    recorder.finish();

    const Replay replay = readBack("last.jsonl");
    EXPECT_EQ(replay.header.seed, 77u);
    EXPECT_EQ(replay.header.pieces, "TO");
    EXPECT_EQ(replay.header.dasMs, 150);
    EXPECT_EQ(replay.header.arrMs, 20);
    EXPECT_EQ(replay.header.frames, 4);
    EXPECT_FALSE(replay.header.over);
    ASSERT_EQ(replay.steps.size(), 7u);
    const auto& s = replay.steps;
    EXPECT_EQ(s[0].kind, ScriptStep::Kind::Touch);
    EXPECT_EQ(s[0].frame, 0);
    // The step of frames 1 and 2, then the one from frame 3 on.
    EXPECT_EQ(s[1].kind, ScriptStep::Kind::TimeStep);
    EXPECT_EQ(s[1].frame, 0);
    EXPECT_EQ(s[1].stepNanos, 16'666'667);
    EXPECT_EQ(s[2].frame, 2);
    EXPECT_EQ(s[2].stepNanos, 16'000'123);
    EXPECT_EQ(s[3].frame, 3);
    EXPECT_EQ(s[3].finger, 2);
    EXPECT_EQ(s[3].phase, ScriptStep::Phase::Moved);
    EXPECT_EQ(s[4].kind, ScriptStep::Kind::Key);
    EXPECT_EQ(s[4].key, GameKey::Left);
    EXPECT_TRUE(s[4].down);
    EXPECT_EQ(s[5].phase, ScriptStep::Phase::Cancelled);
    EXPECT_EQ(s[5].frame, 4);
    EXPECT_EQ(s[6].kind, ScriptStep::Kind::Back);
    const float read[] = {s[0].x, s[0].y, s[3].x, s[3].y, s[5].x, s[5].y};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(read[i]), std::bit_cast<uint32_t>(places[i])) << places[i];
}

TEST_F(GameRecorderTest, TheBestReplayIsReplacedOnlyByAHigherScore) {
    GameRecorder recorder(nullptr, GameRecorder::Settings{});
    recorder.onCommand(GameCommand::INIT, Payload());
    stepFrames(3);
    recorder.onUIEvent(UIEvent::GAME_OVER, Payload());
    EXPECT_EQ(readBack("best.jsonl").header.frames, 3);
    EXPECT_TRUE(readBack("last.jsonl").header.over);
    // A second game of the same score (none) is the last, not the best.
    recorder.onCommand(GameCommand::INIT, Payload());
    stepFrames(5);
    recorder.onUIEvent(UIEvent::GAME_OVER, Payload());
    EXPECT_EQ(readBack("best.jsonl").header.frames, 3);
    EXPECT_EQ(readBack("last.jsonl").header.frames, 5);
    // A damaged best counts as none.
    folder_.write("replays/best.jsonl", "{\"replay\":1,\"score\":");
    recorder.onCommand(GameCommand::INIT, Payload());
    stepFrames(7);
    recorder.onUIEvent(UIEvent::GAME_OVER, Payload());
    EXPECT_EQ(readBack("best.jsonl").header.frames, 7);
}

TEST_F(GameRecorderTest, AGameKeptSoFarGoesOnAndEndsWhole) {
    GameRecorder recorder(nullptr, GameRecorder::Settings{});
    recorder.onCommand(GameCommand::INIT, Payload());
    stepFrames(4);
    // The window left: what there is so far is kept, last and best.
    recorder.keepSoFar();
    EXPECT_EQ(readBack("last.jsonl").header.frames, 4);
    EXPECT_FALSE(readBack("best.jsonl").header.over);
    engine().eventDispatcher().dispatchKeyReleased(stage::KeyCode::Back);
    stepFrames(2);
    recorder.onUIEvent(UIEvent::GAME_OVER, Payload());
    // The whole game replaces both, though it scored no more than its first part.
    for (const char* name : {"last.jsonl", "best.jsonl"}) {
        const Replay replay = readBack(name);
        EXPECT_EQ(replay.header.frames, 6) << name;
        EXPECT_TRUE(replay.header.over) << name;
        ASSERT_EQ(replay.steps.size(), 2u) << name;
        EXPECT_EQ(replay.steps[1].kind, ScriptStep::Kind::Back) << name;
        EXPECT_EQ(replay.steps[1].frame, 4) << name;
    }
}

}  // namespace
