// What the real game costs: the whole app (shell, screens, model) launched on the headless
// backend, played to its busiest frame: a full board, an I dropped into a four-row well, so four
// row-clear effects play at once, a combo and the texts. Each figure stands beside its baseline,
// measured in the same run, and as a ratio:
// - drawing that frame with our renderer, beside SDL's accelerated renderer drawing a copy of the
//   same list with the same pictures (pixels compared);
// - a full-board repaint, unchanged and with one cell changed, beside the floor of reading the 210
//   shown cells once from the model;
// - frames of a game in progress without rendering, as frames per second of the whole app.
// Allocations are counted by the program's own allocator.
//
// Needs an X display for SDL's renderer: bash scripts/bench-desktop.sh runs it under Xvfb.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <unistd.h>

#include "Engine/AppLauncher.h"
#include "Engine/Layer/LayerMgr.h"
#include "Game/Model/GameIds.h"
#include "Game/Model/GenerateBrick.h"
#include "Game/Model/Utility.h"
#include "Game/Model/World.h"
#include "Game/View/GUIGame.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/Renderer.h"
#include "bench/CountingAllocator.h"
#include "bench/SdlBaseline.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int I = 0, O = 3;

/// The app on stage at its busiest frame, made once for every benchmark of the run.
struct Game {
    std::unique_ptr<stage::HeadlessBackend> backend;
    AppLauncher launcher;
    GUIGame* screen = nullptr;
    stage::DrawList list;
    std::string error;
};

GUIGame* gameScreen() {
    return g_layerMgr ? dynamic_cast<GUIGame*>(g_layerMgr->getMainLayer()) : nullptr;
}

/// Rows 4 to 18 full but for the well in column 10, rows 19 to 22 the same, and the well's floor:
/// the model's own four-row clear. Cells come in pairs of rows and columns, each pair a piece of
/// its own, so the outlines and joints are drawn as in play.
void layFullBoard() {
    Grid& grid = g_logic->gridForTests();
    for (int row = 4; row <= 23; ++row) {
        for (int column = 1; column <= 10; ++column) grid[Utility::getId(row, column)] = Piece{};
    }
    for (int row = 4; row <= 22; ++row) {
        for (int column = 1; column <= 9; ++column) {
            const int serial = 9000 + (row / 2) * 5 + (column - 1) / 2;
            grid[Utility::getId(row, column)] = Piece{serial % 7, serial};
        }
    }
    for (int column = 1; column <= 8; ++column) grid[Utility::getId(23, column)] = Piece{O, 8000 + column};
    grid[Utility::getId(23, 10)] = Piece{O, 8000};
}

void stepFrames(Game& game, int frames) {
    for (int i = 0; i < frames; ++i) game.backend->stepFrames(1);
}

Game& game() {
    static Game* made = [] {
        auto* g = new Game();
        stage::Log::setLevel(stage::LogLevel::Warning);
        const auto data = std::filesystem::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        stage::FileUtils::instance().setWritablePath(data.string());
        GenerateBrick::getInstance()->setForcedKinds({I, O, O, O, O, O, O, O});
        g->backend = std::make_unique<stage::HeadlessBackend>(stage::Size(kWidth, kHeight));
        if (!g->backend->launch(g->launcher)) {
            g->error = "the game did not launch";
            return g;
        }
        // The logo and loading screens decode on worker threads in real time.
        for (int frame = 0; !(gameScreen() && g_logic->canTouch()); ++frame) {
            if (frame == 60 * 60) {
                g->error = "the game screen did not start a game within a minute of game time";
                return g;
            }
            g->backend->stepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        g->screen = gameScreen();
        layFullBoard();
        for (const int action : {GameAction::ROTATE, GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT,
                                 GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT, GameAction::HARD_DROP}) {
            g_logic->gameStep(GameCommand::DO_ACTION, intPayload(action));
        }
        stepFrames(*g, 2);
        g->screen->showEfxCombo(2);
        // Into the effects, where they cover the most.
        stepFrames(*g, 20);
        if (g->screen->getRunningRowClears() != 4) {
            g->error = "the drop did not start four row-clear effects (" +
                       std::to_string(g->screen->getRunningRowClears()) + ")";
            return g;
        }
        stage::Engine::instance().drawScene(g->list);
        return g;
    }();
    return *made;
}

void BM_GameFrameBuildList(benchmark::State& state) {
    Game& g = game();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    stage::DrawList list;
    stage::Engine::instance().drawScene(list);  // the list's room
    const uint64_t before = CountingAllocator::allocations();
    for (auto _ : state) {
        list.clear();
        stage::Engine::instance().drawScene(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(CountingAllocator::allocations() - before) / static_cast<double>(state.iterations());
    state.counters["commands"] = static_cast<double>(list.commands().size());
}
BENCHMARK(BM_GameFrameBuildList)->Unit(benchmark::kMicrosecond);

void BM_GameFrameRender(benchmark::State& state) {
    Game& g = game();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    stage::OffscreenContext* context = stage::OffscreenContext::acquire();
    if (!context || !context->bindFramebuffer(kWidth, kHeight)) return state.SkipWithError("no off-screen GL");
    static stage::Renderer renderer;
    const stage::Rect area = stage::Engine::instance().view().getVisibleRect();
    renderer.render(g.list, area, kWidth, kHeight);  // uploads and programs outside the timing
    context->finish();

    static SdlBaseline sdl;
    static bool sdlReady = sdl.open(kWidth, kHeight) && sdl.load(g.list, area);
    if (!sdlReady) return state.SkipWithError(sdl.error().c_str());

    double best = 1e30;
    const uint64_t before = CountingAllocator::allocations();
    for (auto _ : state) {
        const auto start = Clock::now();
        renderer.render(g.list, area, kWidth, kHeight);
        context->finish();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double allocations =
        static_cast<double>(CountingAllocator::allocations() - before) / static_cast<double>(state.iterations());
    const stage::Image ours = context->readPixels();
    const double sdlBest = sdl.bestFrameMilliseconds(10);
    state.counters["ms"] = best;
    state.counters["sdl_ms"] = sdlBest;
    state.counters["x_sdl"] = best / sdlBest;
    state.counters["draw_calls"] = renderer.drawCallCount();
    state.counters["allocs_per_frame"] = allocations;
    state.counters["pixels_off_pct"] = 100.0 * SdlBaseline::differingShare(ours.pixels, sdl.drawnPixels(), 8);
    state.SetLabel("SDL " + sdl.driverName());
}
BENCHMARK(BM_GameFrameRender)->Unit(benchmark::kMillisecond)->Iterations(30);

long long readShownCells() {
    long long sum = 0;
    for (int row = 0; row < GUIGame::SHOWN_ROWS; ++row) {
        for (int column = 1; column <= GUIGame::BOARD_COLUMNS; ++column) {
            sum += g_logic->getPiece(row * Utility::COLUMNS + column).type;
        }
    }
    return sum;
}

template <typename Work>
double bestNanoseconds(int repeats, Work work) {
    double best = 1e30;
    for (int batch = 0; batch < 7; ++batch) {
        const auto start = Clock::now();
        for (int i = 0; i < repeats; ++i) work();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / repeats);
    }
    return best;
}

void BM_BoardRepaint(benchmark::State& state) {
    Game& g = game();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    g.screen->updateGrid();
    const uint64_t before = CountingAllocator::allocations();
    for (auto _ : state) g.screen->updateGrid();
    const double allocations =
        static_cast<double>(CountingAllocator::allocations() - before) / static_cast<double>(state.iterations());
    const double repaint = bestNanoseconds(200, [&] { g.screen->updateGrid(); });
    // One cell toggled between two kinds between repaints (the clear moved the rows, so it may be
    // empty): every cell re-dressed, every line stroked again.
    Piece& toggled = g_logic->gridForTests()[Utility::getId(4, 1)];
    const Piece kept = toggled;
    const uint64_t beforeChanged = CountingAllocator::allocations();
    const double changed = bestNanoseconds(200, [&] {
        const bool asKept = toggled.type == kept.type && toggled.serial == kept.serial;
        toggled = asKept ? Piece{kept.type == O ? I : O, 7777} : kept;
        g.screen->updateGrid();
    });
    const double changedAllocations =
        static_cast<double>(CountingAllocator::allocations() - beforeChanged) / (7 * 200);
    toggled = kept;
    g.screen->updateGrid();
    const double floor = bestNanoseconds(2000, [] { benchmark::DoNotOptimize(readShownCells()); });
    state.counters["repaint_ns"] = repaint;
    state.counters["cell_read_ns"] = floor;
    state.counters["x_cell_read"] = repaint / floor;
    state.counters["allocs_per_repaint"] = allocations;
    state.counters["changed_repaint_ns"] = changed;
    state.counters["changed_x_cell_read"] = changed / floor;
    state.counters["allocs_per_changed_repaint"] = changedAllocations;
}
BENCHMARK(BM_BoardRepaint)->Unit(benchmark::kMicrosecond);

/// Frames of the whole app without rendering, a game in progress: the board emptied before each
/// batch, a tap every 30 frames turning the piece.
void BM_HeadlessFrames(benchmark::State& state) {
    Game& g = game();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    constexpr int kFrames = 3000;
    double seconds = 0;
    double frames = 0;
    const int piecesBefore = g_logic->getPieceCount();
    for (auto _ : state) {
        state.PauseTiming();
        Grid& grid = g_logic->gridForTests();
        for (int row = 4; row <= 23; ++row) {
            for (int column = 1; column <= 10; ++column) grid[Utility::getId(row, column)] = Piece{};
        }
        for (int frame = 0; frame < kFrames; frame += 30) g.backend->input().tap(0, {360, 700}, frame);
        state.ResumeTiming();
        const auto start = Clock::now();
        g.backend->stepFrames(kFrames);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += kFrames;
    }
    if (g_logic->getGameState() != World::STATE_PLAYING) return state.SkipWithError("the game ended");
    state.counters["pieces_spawned"] = g_logic->getPieceCount() - piecesBefore;
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["x_100k_fps"] = frames / seconds / 100000.0;
}
BENCHMARK(BM_HeadlessFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
