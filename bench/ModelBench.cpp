// What the game model costs per frame and per lock, beside the floor of one board repaint: reading
// every visible cell once through the board view's lookup. Each figure carries its ratio to that
// floor, measured in the same run. The model's info lines are filtered out (one comparison each),
// so the figures are the rules' own cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Engine/Layer/LayerMgr.h"
#include "Engine/Sound/GameSound.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Model/GameIds.h"
#include "Model/GenerateBrick.h"
#include "Model/World.h"
#include "Stage/base/Log.h"
#include "bench/CellReadFloor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int I = static_cast<int>(BrickType::I);
constexpr int O = static_cast<int>(BrickType::O);

void createServices() {
    if (g_logic) return;
    stage::Log::setLevel(stage::LogLevel::Warning);
    g_layerMgr = LayerMgr::create();
    g_uiEvents = g_layerMgr.get();
    g_userInfo = UserInfo::create();
    g_gameSound = GameSound::create();
    g_feedback = g_gameSound.get();
    g_timer = AsyncTimer<long double>::create();
    g_logic = World::create();
}

/// A new game with the given kinds dealt first, its first piece in play.
void newGame(const std::vector<int>& kinds, int level) {
    GenerateBrick::getInstance()->setForcedKinds(kinds);
    g_logic->gameStep(GameCommand::INIT);
    g_logic->gameStep(GameCommand::START_GAME);
    g_logic->setLevel(level);
    g_logic->gameStep(GameCommand::NEXT_BRICK);
}

void reportAgainstFloor(benchmark::State& state, double totalSeconds, double operations) {
    const double perOperation = totalSeconds * 1e9 / operations;
    const double floor = cellReadFloorNanoseconds();
    state.counters["ns_per_op"] = perOperation;
    state.counters["cell_read_ns"] = floor;
    state.counters["x_cell_read"] = perOperation / floor;
}

void BM_ReadVisibleCells(benchmark::State& state) {
    createServices();
    newGame({O, O, O, O}, 1);
    double seconds = 0.0;
    double reads = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(readVisibleCells());
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        reads += 100;
    }
    reportAgainstFloor(state, seconds, reads);
}
BENCHMARK(BM_ReadVisibleCells)->UseManualTime();

// Frames of a falling piece. At level 1 most frames only count time; at level 15 every frame
// moves the piece one row and redraws it with its ghost.
void BM_GameLoopFallingFrame(benchmark::State& state) {
    createServices();
    const int level = static_cast<int>(state.range(0));
    // Frames that stay clear of the landing, so every timed frame is a falling one.
    const int framesPerGame = level >= 14 ? 20 : 1200;
    double seconds = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        newGame({O, O, O, O}, level);
        const auto start = Clock::now();
        for (int frame = 0; frame < framesPerGame; ++frame) g_logic->gameLoop(kFrame);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        frames += framesPerGame;
    }
    reportAgainstFloor(state, seconds, frames);
}
BENCHMARK(BM_GameLoopFallingFrame)->Arg(1)->Arg(15)->UseManualTime();

// From the hard drop of a standing I into a four-row well to the next piece in play: the lock,
// four row removals with their events, scoring, the end of the row-clear effects (command 8),
// the end-of-game test and the spawn.
void BM_LockCycleFourRows(benchmark::State& state) {
    createServices();
    double seconds = 0.0;
    double cycles = 0.0;
    for (auto _ : state) {
        newGame({I, O, O, O, O}, 1);
        Grid& grid = g_logic->gridForTests();
        for (int row = 19; row <= 22; ++row) {
            for (int col = 1; col <= 9; ++col) grid[Utility::getId(row, col)] = Piece{O, 9000};
        }
        grid[Utility::getId(23, 10)] = Piece{O, 9000};
        for (const int action : {GameAction::ROTATE, GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT,
                                 GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT}) {
            g_logic->gameStep(GameCommand::DO_ACTION, intPayload(action));
        }
        const Payload hardDrop = intPayload(GameAction::HARD_DROP);
        const auto start = Clock::now();
        g_logic->gameStep(GameCommand::DO_ACTION, hardDrop);
        g_logic->gameStep(GameCommand::REMOVE_LINE_DONE);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        cycles += 1;
        if (g_logic->getScore() != 800 || !g_logic->canTouch()) {
            state.SkipWithError("the lock cycle did not clear four rows and spawn the next piece");
            break;
        }
    }
    reportAgainstFloor(state, seconds, cycles);
}
BENCHMARK(BM_LockCycleFourRows)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
