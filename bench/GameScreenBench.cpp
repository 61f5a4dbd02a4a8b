// What the real game costs: the whole app (shell, screens, model) launched on the headless
// backend (virtual time, scripted touches), its frames drawn by our renderer into a 720 x 1280
// desktop window's back buffer. Each figure stands beside its baseline, measured in the same run,
// and as a ratio; times are medians with p99 and minimum beside them:
// - played games, from level 1 and from level 10, 3,600 frames each driven by touches, every frame
//   timed (step, list, draw, swap): p50, p90, p99, max, the share of frames that draw the board's
//   cache again, draw calls per frame; and the first frame of the game screen beside a typical one;
// - the busiest frame (a full board, an I dropped into a four-row well, four row-clear effects, a
//   combo, the texts) drawn with the board's cache valid, with it due (the first frame after a
//   lock), and flat (every cache drawn through), beside SDL's accelerated renderer drawing a copy of
//   the flat frame with the same pictures into a window of the same size, all four round by round
//   on one thread, pixels compared;
// - a full-board repaint beside the floor of reading the 210 shown cells once from the model:
//   unchanged, after one cell changed, after a falling piece moved one column, after a four-row
//   clear, and a whole repaint of every cell and line;
// - frames of a game in progress without rendering, as frames per second of the whole app.
// Allocations are counted by the program's own allocator. Goals print as "GOAL |" lines.
//
// Needs a display: bash scripts/bench-desktop.sh runs it under Xvfb.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Layer/LayerMgr.h"
#include "Game/View/GUIGame.h"
#include "Game/View/ImagePiece.h"
#include "Model/GameIds.h"
#include "Model/GameLogic.h"
#include "Model/GenerateBrick.h"
#include "Model/Utility.h"
#include "Model/World.h"
#include "Shell/AppLauncher.h"
#include "Shell/GameEngine.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/sdl/DesktopWindow.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/FrameRenderer.h"
#include "Stage/render/Renderer.h"
#include "Stage/scene/CachedLayer.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Label.h"
#include "Stage/ui/Text.h"
#include "bench/CountingAllocator.h"
#include "bench/FrameTimes.h"
#include "bench/SdlBaseline.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int I = 0, O = 3;

/// The app, the window our renderer draws into and SDL's beside it, made once for every benchmark
/// of the run.
struct Game {
    std::unique_ptr<stage::HeadlessBackend> backend;
    AppLauncher launcher;
    GUIGame* screen = nullptr;
    std::unique_ptr<stage::DesktopWindow> window;
    std::unique_ptr<stage::Renderer> renderer;
    SdlBaseline sdl;
    stage::Rect area;
    stage::DrawList list;
    /// The first frame that drew the game screen, and the frames after it until the first piece.
    double firstFrameMs = 0;
    FrameTimes afterFirst;
    std::string error;
};

/// Rounds of each side in a comparison.
constexpr int kRounds = 200;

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

/// Builds the frame's draw list for the window's pixels.
void buildList(stage::DrawList& list, const stage::Rect& area) {
    list.clear();
    list.setTargetPixels(area, kWidth, kHeight);
    list.setPointsPerPixel(area.size.width / kWidth);
    stage::Engine::instance().drawScene(list);
}

/// Our context current again (SDL's renderer makes its own current), `list` drawn and waited for.
void drawList(Game& g, const stage::DrawList& list) {
    g.window->makeCurrent();
    g.renderer->render(list, g.area, kWidth, kHeight);
    g.window->finish();
}

/// The times of one frame as the desktop game spends it.
struct FrameSplit {
    double step = 0, list = 0, draw = 0, swap = 0;
    double total() const { return step + list + draw + swap; }
};

/// One frame of the app: the engine steps (touches, model, actions, repaints), the list is built,
/// drawn, and shown.
FrameSplit playFrame(Game& g) {
    FrameSplit split;
    split.step = millisecondsOf([&] { g.backend->stepFrames(1); });
    split.list = millisecondsOf([&] { buildList(g.list, g.area); });
    split.draw = millisecondsOf([&] { drawList(g, g.list); });
    split.swap = millisecondsOf([&] {
        g.window->swap();
        g.window->finish();
    });
    return split;
}

/// A new game on the screen shown (as the game-over popup's buttons start one), its pieces `kinds`
/// first, played frame by frame until its first piece falls. False after a minute of game time.
bool startNewGame(Game& g, const std::vector<int>& kinds) {
    GenerateBrick::getInstance()->setForcedKinds(kinds);
    g_logic->gameStep(GameCommand::INIT);
    for (int frame = 0; !g_logic->canTouch(); ++frame) {
        if (frame == 60 * 60) return false;
        playFrame(g);
    }
    return true;
}

/// The app made by the first benchmark that needs it; let go by `main` once they have run.
Game* g_made = nullptr;

Game& game() {
    static Game* made = [] {
        auto* g = new Game();
        stage::Log::setLevel(stage::LogLevel::Warning);
        const auto data =
            std::filesystem::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        stage::FileUtils::instance().setWritablePath(data.string());
        g->backend = std::make_unique<stage::HeadlessBackend>(stage::Size(kWidth, kHeight));
        stage::WindowSettings settings;
        settings.title = "Vantor game bench";
        settings.width = kWidth;
        settings.height = kHeight;
        g->window = stage::DesktopWindow::open(settings);
        if (!g->window || g->window->drawableSize() != stage::Size(kWidth, kHeight)) {
            g->error =
                "no 720 x 1280 desktop window (no display, or one too small?): run bash "
                "scripts/bench-desktop.sh";
            return g;
        }
        // Beside ours on the screen, so that neither window covers the other.
        if (!g->sdl.open(kWidth, kHeight, kWidth + 20, 0)) {
            g->error = g->sdl.error();
            return g;
        }
        g->window->makeCurrent();
        g->renderer = std::make_unique<stage::Renderer>();
        if (!g->backend->launch(g->launcher)) {
            g->error = "the game did not launch";
            return g;
        }
        g->area = stage::Engine::instance().view().getVisibleRect();
        // Every frame drawn from the logo on, as the desktop draws them; the logo and loading
        // screens decode on worker threads in real time.
        bool shown = false;
        for (int frame = 0; !(gameScreen() && g_logic->canTouch()); ++frame) {
            if (frame == 60 * 60) {
                g->error = "the game screen did not start a game within a minute of game time";
                return g;
            }
            const bool first = !shown && gameScreen() != nullptr;
            shown = shown || first;
            const FrameSplit split = playFrame(*g);
            if (first) {
                g->firstFrameMs = split.list + split.draw + split.swap;
            } else if (shown) {
                g->afterFirst.add(split.list + split.draw + split.swap);
            }
            if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        g->screen = gameScreen();
        return g;
    }();
    g_made = made;
    return *made;
}

/// The busiest frame on the app's screen, made once: the full board, the I dropped into its well,
/// a combo, and 20 frames into the four row-clear effects. Empty, or what went wrong.
std::string layBusiestFrame(Game& g) {
    if (!startNewGame(g, {I, O, O, O, O, O, O, O})) return "the game did not start again";
    layFullBoard();
    for (const int action : {GameAction::ROTATE, GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT,
                             GameAction::MOVE_RIGHT, GameAction::MOVE_RIGHT, GameAction::HARD_DROP}) {
        g_logic->gameStep(GameCommand::DO_ACTION, intPayload(action));
    }
    stepFrames(g, 2);
    g.screen->showEfxCombo(2);
    // Into the effects, where they cover the most.
    stepFrames(g, 20);
    if (g.screen->getRunningRowClears() != 4) {
        return "the drop did not start four row-clear effects (" +
               std::to_string(g.screen->getRunningRowClears()) + ")";
    }
    return {};
}

/// The screens off stage, then the game's services while the engine and the backend still stand,
/// as the program does: left to the end of the process, they would go after the engine they use.
void releaseGame() {
    if (!g_made) return;
    stage::Engine::instance().endScene();
    stage::AutoreleasePool::instance().drain();
    GameEngine::release();
    g_made->backend.reset();
}

/// The busiest frame as lists for the window's 720 x 1280 pixels, made once: flat (every cache
/// drawn through, what SDL copies), with the board's cache due (it holds the pass that draws the
/// whole board into it), with the part of it due that a lock without a clear draws again, and with
/// the cache valid (the board one quad).
struct Frames {
    stage::DrawList flat, dirty, rows, clean;
    std::string error;
};

Frames& frames() {
    static Frames* made = [] {
        auto* f = new Frames();
        Game& g = game();
        f->error = g.error.empty() ? layBusiestFrame(g) : g.error;
        if (!f->error.empty()) return f;
        f->flat.setDrawsCachesThrough(true);
        buildList(f->flat, g.area);
        g.screen->getBoardCache()->markDirty();
        buildList(f->dirty, g.area);
        // Drawing the due frame fills the cache; the next frame shows it.
        drawList(g, f->dirty);
        buildList(f->clean, g.area);
        if (f->dirty.passes().empty() || !f->clean.passes().empty() || g.screen->getBoardCache()->isDirty()) {
            f->error = "the board's cache was not drawn once and then shown";
            return f;
        }
        // What an O locked in the bottom-right corner marks (its two rows and columns, a cell and
        // a half more each way), as the board works it out from its cells' centres.
        const stage::Vec2 corner = g.screen->getCell(8)->getPosition();
        const float pitchX = g.screen->getCell(1)->getPositionX() - g.screen->getCell(0)->getPositionX();
        const float pitchY =
            g.screen->getCell(GUIGame::BOARD_COLUMNS)->getPositionY() - g.screen->getCell(0)->getPositionY();
        g.screen->getBoardCache()->markDirty(
            stage::Rect(corner.x - 1.5f * pitchX, corner.y - 1.5f * pitchY, 4 * pitchX, 4 * pitchY));
        buildList(f->rows, g.area);
        if (f->rows.passes().empty() || f->rows.passes()[0].region.height == 0) {
            f->error = "the board's cache did not draw the lock's cells alone";
            return f;
        }
        // The pictures are read from our context.
        g.window->makeCurrent();
        if (!g.sdl.load(f->flat, g.area)) f->error = g.sdl.error();
        return f;
    }();
    return *made;
}

void collectTextTextures(stage::Node* node, std::vector<const stage::Texture2D*>& textures) {
    stage::Texture2D* texture = nullptr;
    if (auto* text = dynamic_cast<stage::Text*>(node)) texture = text->getTexture();
    if (auto* label = dynamic_cast<stage::Label*>(node)) texture = label->getTexture();
    if (texture) textures.push_back(texture->drawnTexture());
    for (stage::Node* child : node->getChildren()) collectTextTextures(child, textures);
}

/// Commands of `list` that draw a text's texture: counted apart, their batching is the texts' own.
int textCommands(const stage::DrawList& list) {
    std::vector<const stage::Texture2D*> textures;
    collectTextTextures(stage::Engine::instance().getRunningScene(), textures);
    return static_cast<int>(
        std::count_if(list.commands().begin(), list.commands().end(), [&](const auto& command) {
            return std::find(textures.begin(), textures.end(), command.texture) != textures.end();
        }));
}

void BM_GameFrameBuildList(benchmark::State& state) {
    Frames& f = frames();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    const stage::Rect& area = game().area;
    stage::DrawList list;
    buildList(list, area);  // the list's room
    const uint64_t before = CountingAllocator::allocations();
    for (auto _ : state) {
        buildList(list, area);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(CountingAllocator::allocations() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["commands"] = static_cast<double>(list.commands().size());
    state.counters["flat_commands"] = static_cast<double>(f.flat.commands().size());
}
BENCHMARK(BM_GameFrameBuildList)->Unit(benchmark::kMicrosecond);

std::string figures(const char* name, const FrameTimes& times) {
    return std::string(name) + " " + times.summary();
}

/// The busiest frame drawn five ways round by round: ours with the board's cache valid, ours with it
/// due (the whole board drawn into it, then the frame), ours with a lock's part of it due, ours flat,
/// and SDL's copy of the flat frame.
void BM_GameFrameRender(benchmark::State& state) {
    Frames& f = frames();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    Game& g = game();
    FrameTimes clean, dirty, rows, flat, sdl;
    unsigned cleanCalls = 0, dirtyCalls = 0, dirtyOffscreen = 0, flatCalls = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = CountingAllocator::allocations();
        interleave(kRounds, {{[&] {
                                  drawList(g, f.clean);
                                  cleanCalls = g.renderer->drawCallCount();
                              },
                              &clean},
                             {[&] {
                                  drawList(g, f.dirty);
                                  dirtyCalls = g.renderer->drawCallCount();
                                  dirtyOffscreen = g.renderer->offscreenDrawCallCount();
                              },
                              &dirty},
                             {[&] { drawList(g, f.rows); }, &rows},
                             {[&] {
                                  drawList(g, f.flat);
                                  flatCalls = g.renderer->drawCallCount();
                              },
                              &flat},
                             {[&] { g.sdl.drawFrame(); }, &sdl}});
        allocations += CountingAllocator::allocations() - before;
    }
    const auto report = [&](const char* name, const FrameTimes& times) {
        state.counters[std::string(name) + "_median_ms"] = times.median();
        state.counters[std::string(name) + "_p99_ms"] = times.p99();
        state.counters[std::string(name) + "_min_ms"] = times.min();
        state.counters[std::string(name) + "_x_sdl"] = times.median() / sdl.median();
    };
    report("clean", clean);
    report("dirty", dirty);
    report("flat", flat);
    report("rows", rows);
    state.counters["sdl_median_ms"] = sdl.median();
    state.counters["sdl_p99_ms"] = sdl.p99();
    state.counters["sdl_min_ms"] = sdl.min();
    state.counters["clean_calls"] = cleanCalls;
    state.counters["dirty_calls"] = dirtyCalls;
    state.counters["dirty_offscreen_calls"] = dirtyOffscreen;
    state.counters["flat_calls"] = flatCalls;
    state.counters["text_calls"] = textCommands(f.clean);
    state.counters["sdl_commands"] = static_cast<double>(f.flat.commands().size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (4.0 * kRounds);
    // The flat frame as ours draws it, beside SDL's.
    drawList(g, f.flat);
    const std::vector<uint8_t> ours = stage::FrameRenderer::readPixels({0, 0, kWidth, kHeight}).pixels;
    state.counters["pixels_off_pct"] = 100.0 * SdlBaseline::differingShare(ours, g.sdl.drawnPixels(), 8);
    state.SetLabel("SDL " + g.sdl.driverName());
    const std::string baseline = "; SDL " + g.sdl.driverName() + " flat " + sdl.summary();
    printGoal("busiest frame, board cache valid, beside SDL drawing it flat",
              figures("ours", clean) + baseline, clean.median() / sdl.median(), 0.5);
    printGoal("busiest frame, cache redrawn whole (a four-row clear's), beside SDL drawing it flat",
              figures("ours", dirty) + baseline, dirty.median() / sdl.median(), 1.0);
    printGoal("busiest frame, a lock's part of the cache redrawn (an O's cells), beside SDL drawing it flat",
              figures("ours", rows) + baseline, rows.median() / sdl.median(), 1.0);
    printGoal("our renderer on the same flat list, beside SDL", figures("ours", flat) + baseline,
              flat.median() / sdl.median(), 1.0);
}
BENCHMARK(BM_GameFrameRender)->Unit(benchmark::kMillisecond)->Iterations(1);

long long readShownCells() {
    long long sum = 0;
    for (int row = 0; row < GUIGame::SHOWN_ROWS; ++row) {
        for (int column = 1; column <= GUIGame::BOARD_COLUMNS; ++column) {
            sum += g_logic->getPiece(row * Utility::COLUMNS + column).type;
        }
    }
    return sum;
}

/// A repaint's best time, the floor's best time measured beside it, and its allocations.
struct RepaintFigure {
    double nanoseconds;
    double floorNanoseconds;
    double allocations;
};

/// The best time of `work` over 7 batches of `repeats` runs, each batch after one of the floor's
/// (reading the shown cells): a load that changes during the run weighs on both alike. Counts the
/// allocations of the work's batches.
template <typename Work>
RepaintFigure bestBesideTheFloor(int repeats, Work work) {
    constexpr int kBatches = 7, kFloorRepeats = 2000;
    double best = 1e30, floor = 1e30;
    uint64_t allocations = 0;
    for (int batch = 0; batch < kBatches; ++batch) {
        auto start = Clock::now();
        for (int i = 0; i < kFloorRepeats; ++i) benchmark::DoNotOptimize(readShownCells());
        floor = std::min(
            floor, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kFloorRepeats);
        const uint64_t before = CountingAllocator::allocations();
        start = Clock::now();
        for (int i = 0; i < repeats; ++i) work();
        best =
            std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / repeats);
        allocations += CountingAllocator::allocations() - before;
    }
    return {best, floor, static_cast<double>(allocations) / (kBatches * repeats)};
}

using Board = std::array<Piece, Utility::ROWS * Utility::COLUMNS>;

Board readBoard() {
    Board board;
    for (int id = 0; id < static_cast<int>(board.size()); ++id) board[id] = g_logic->getPiece(id);
    return board;
}

void writeBoard(const Board& board) {
    Grid& grid = g_logic->gridForTests();
    for (int id = 0; id < static_cast<int>(board.size()); ++id) grid[id] = board[id];
}

/// Repaints going from board `from` to board `to` and back, each after writing only the cells
/// where the two differ (the writes are in the time; a few stores beside the repaint).
RepaintFigure repaintBetween(GUIGame& screen, const Board& from, const Board& to) {
    struct Change {
        int id;
        Piece from, to;
    };
    std::vector<Change> changes;
    for (int id = 0; id < static_cast<int>(from.size()); ++id) {
        if (from[id].type != to[id].type || from[id].serial != to[id].serial)
            changes.push_back({id, from[id], to[id]});
    }
    writeBoard(from);
    screen.updateGrid();
    Grid& grid = g_logic->gridForTests();
    bool atFrom = true;
    return bestBesideTheFloor(200, [&] {
        atFrom = !atFrom;
        for (const Change& change : changes) grid[change.id] = atFrom ? change.from : change.to;
        screen.updateGrid();
    });
}

/// A cell of a shape: rows down and columns right of the shape's top-left corner.
struct ShapeCell {
    int row, column;
};
constexpr int T = 5;
/// The T flat side down (pointing up), and turned a quarter clockwise (pointing right).
constexpr std::array<ShapeCell, 4> kTUp = {{{0, 1}, {1, 0}, {1, 1}, {1, 2}}};
constexpr std::array<ShapeCell, 4> kTRight = {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}};

/// Writes `shape` of `kind` with its top-left corner at `row` (from the top), `column`.
void layShape(Board& board, const std::array<ShapeCell, 4>& shape, int row, int column, Piece piece) {
    for (const ShapeCell& cell : shape) board[Utility::getId(row + cell.row, column + cell.column)] = piece;
}

/// A T in `shape` falling from row 2 with its ghost from `ghostRow` on, its left column `column`;
/// rows from the top.
void layFallingT(Board& board, const std::array<ShapeCell, 4>& shape, int ghostRow, int column) {
    constexpr int serial = 7001;
    layShape(board, shape, ghostRow, column, Piece{Piece::GHOST, serial});
    layShape(board, shape, 2, column, Piece{T, serial});
}

void BM_BoardRepaint(benchmark::State& state) {
    // On the busiest frame's board.
    if (const Frames& f = frames(); !f.error.empty()) return state.SkipWithError(f.error.c_str());
    Game& g = game();
    // The board the drop left: the four full rows gone, the rows above fallen by four.
    const Board cleared = readBoard();
    g.screen->updateGrid();
    const uint64_t before = CountingAllocator::allocations();
    for (auto _ : state) g.screen->updateGrid();
    const double allocations = static_cast<double>(CountingAllocator::allocations() - before) /
                               static_cast<double>(state.iterations());
    RepaintFigure unchanged = bestBesideTheFloor(200, [&] { g.screen->updateGrid(); });
    unchanged.allocations = allocations;

    // One filled cell of another kind and piece.
    Board oneCell = cleared;
    Piece& toggled = oneCell[Utility::getId(20, 1)];
    toggled = Piece{toggled.type == O ? I : O, 7777};
    // A falling T one column to the right, and turned.
    Board tLeft = cleared, tRight = cleared, tTurned = cleared;
    // Their ghosts on the stack, whose top is row 8.
    layFallingT(tLeft, kTUp, 6, 4);
    layFallingT(tRight, kTUp, 6, 5);
    layFallingT(tTurned, kTRight, 5, 5);
    // The T hard-dropped and locked on its ghost's place, the next piece (an O) come in above the
    // shown rows with its ghost on the T.
    Board tLocked = cleared;
    layShape(tLocked, kTUp, 6, 5, Piece{T, 7001});
    constexpr int nextSerial = 7002;
    for (const auto& [row, kind] : {std::pair{0, O}, std::pair{4, Piece::GHOST}}) {
        for (int r = row; r <= row + 1; ++r) {
            for (int column = 6; column <= 7; ++column)
                tLocked[Utility::getId(r, column)] = Piece{kind, nextSerial};
        }
    }
    // The board before the drop: the full board with the I in the well.
    layFullBoard();
    for (int row = 19; row <= 22; ++row) g_logic->gridForTests()[Utility::getId(row, 10)] = Piece{I, 8999};
    const Board full = readBoard();

    const RepaintFigure changedCell = repaintBetween(*g.screen, cleared, oneCell);
    const RepaintFigure pieceMoved = repaintBetween(*g.screen, tLeft, tRight);
    const RepaintFigure pieceTurned = repaintBetween(*g.screen, tRight, tTurned);
    const RepaintFigure pieceLocked = repaintBetween(*g.screen, tRight, tLocked);
    const RepaintFigure fourRows = repaintBetween(*g.screen, full, cleared);
    writeBoard(cleared);
    g.screen->updateGrid();
    // What every changed board cost before repaints went by difference: all cells and lines anew.
    RepaintFigure whole = bestBesideTheFloor(200, [&] {
        g.screen->initGraphics();
        g.screen->updateGrid();
    });

    const std::pair<const char*, RepaintFigure> figures[] = {{"unchanged", unchanged},
                                                             {"one_cell", changedCell},
                                                             {"piece_moved", pieceMoved},
                                                             {"piece_turned", pieceTurned},
                                                             {"piece_locked", pieceLocked},
                                                             {"four_rows", fourRows},
                                                             {"whole", whole}};
    double floor = 1e30;
    for (const auto& [name, figure] : figures) {
        floor = std::min(floor, figure.floorNanoseconds);
        state.counters[std::string(name) + "_ns"] = figure.nanoseconds;
        state.counters[std::string(name) + "_x_floor"] = figure.nanoseconds / figure.floorNanoseconds;
        state.counters[std::string(name) + "_allocs"] = figure.allocations;
    }
    state.counters["cell_read_ns"] = floor;
}
BENCHMARK(BM_BoardRepaint)->Unit(benchmark::kMicrosecond);

/// The leftmost column of the falling piece's cells, or -1 when no piece falls.
int fallingPieceColumn() {
    const Brick& brick = g_logic->getLogic().getBrick();
    if (brick.id < 0) return -1;
    int leftmost = -1;
    for (int id = 0; id < Utility::ROWS * Utility::COLUMNS; ++id) {
        const Piece& cell = g_logic->getPiece(id);
        const int column = id % Utility::COLUMNS;
        if (cell.serial == brick.serial && cell.type != Piece::GHOST && (leftmost < 0 || column < leftmost))
            leftmost = column;
    }
    return leftmost;
}

/// Empties the board but for the falling piece and its ghost.
void emptyAllButFallingPiece() {
    const int serial = g_logic->getLogic().getBrick().serial;
    Grid& grid = g_logic->gridForTests();
    for (int row = 0; row < Utility::ROWS; ++row) {
        for (int column = 1; column <= 10; ++column) {
            Piece& cell = grid[Utility::getId(row, column)];
            if (serial < 0 || cell.serial != serial) cell = Piece{};
        }
    }
}

/// Touches that place the falling piece, an O, on the next of the five column pairs (so every
/// five fill two rows): a tap turns it at once, a sideways swipe moves it, and a short swipe down,
/// at the frame `dropAt(sideways moves)` gives, drops it. Nothing when no piece is falling.
template <typename DropAt>
void placeNextO(stage::InputQueue& input, DropAt dropAt) {
    constexpr float kStep = 50;  // a sideways swipe of more than 44 points moves one column
    const stage::Vec2 finger(360, 700);
    const int column = fallingPieceColumn();
    if (column <= 0) return;
    const int moves = 1 + 2 * (g_logic->getPieceCount() % 5) - column;
    input.tap(0, finger, 0);
    const int sideways = std::abs(moves);
    if (sideways > 0) {
        input.swipe(0, finger, finger + stage::Vec2(kStep * static_cast<float>(moves), 0), 3, sideways);
    }
    input.swipe(0, finger, finger - stage::Vec2(0, 2 * kStep), dropAt(sideways), 1);
}

/// Frames of the whole app without rendering, a game in progress, driven by touches. Every 30
/// frames the falling piece (an O each time) is turned by a tap, swiped sideways to the next of
/// the five column pairs and hard-dropped by a short swipe down, so every five pieces fill two
/// rows and clear them, with their effects, while the model waits. Between batches the board is
/// emptied (all but the falling piece) when it has grown high; each batch must spawn pieces.
void BM_HeadlessFrames(benchmark::State& state) {
    Game& g = game();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    constexpr int kCycleFrames = 30;
    constexpr int kCycles = 100;
    stage::InputQueue& input = g.backend->input();
    double seconds = 0;
    double frames = 0;
    int spawned = 0;
    // The score counts up every frame for a second after each lock; nothing reads its size when
    // nothing is drawn, so it should not be measured.
    stage::Text* score = g.screen->getLabel("txtScore");
    if (!score) return state.SkipWithError("the game screen has no score text");
    const int measuresBefore = score->getMeasureCount();
    const std::string scoreBefore = score->getString();
    for (auto _ : state) {
        state.PauseTiming();
        if (g_logic->getStackHeight() > 10) emptyAllButFallingPiece();
        GenerateBrick::getInstance()->setForcedKinds(std::vector<int>(2 * kCycles, O));
        const int piecesBefore = g_logic->getPieceCount();
        state.ResumeTiming();
        const auto start = Clock::now();
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            placeNextO(input, [](int sideways) { return 6 + sideways; });
            g.backend->stepFrames(kCycleFrames);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += kCycles * kCycleFrames;
        state.PauseTiming();
        const int grew = g_logic->getPieceCount() - piecesBefore;
        spawned += grew;
        if (g_logic->getGameState() != World::STATE_PLAYING) return state.SkipWithError("the game ended");
        if (grew <= 0) return state.SkipWithError("no piece spawned in a batch: the game is not in progress");
        state.ResumeTiming();
    }
    if (score->getString() == scoreBefore) return state.SkipWithError("the score did not change");
    state.counters["pieces_per_1000_frames"] = 1000.0 * spawned / frames;
    state.counters["score_measures"] = score->getMeasureCount() - measuresBefore;
    // Rows cleared raise the level: the O's do fill and clear them.
    state.counters["level_reached"] = g_logic->getLevel();
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["x_100k_fps"] = frames / seconds / 100000.0;
}
BENCHMARK(BM_HeadlessFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

/// A game played by touches from level `state.range(0)` for 3,600 frames, every frame drawn and
/// timed as the desktop spends it. Each piece (an O) gets 60 frames: a tap turns it at once, a
/// sideways swipe takes it to the next of the five column pairs, it falls on its own, and a short
/// swipe down drops it 40 frames in; every five pieces fill two rows and clear them, with their
/// effects.
void BM_PlayedGame(benchmark::State& state) {
    Game& g = game();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    const int level = static_cast<int>(state.range(0));
    constexpr int kFrames = 3600, kCycleFrames = 60, kDropAt = 40;
    stage::InputQueue& input = g.backend->input();
    FrameTimes total, valid, redraws, redrawSteps, redrawDraws, step, list, draw, swap;
    int redrawn = 0;
    double calls = 0, offscreenCalls = 0;
    const int piecesBefore = [&] {
        if (!startNewGame(g, std::vector<int>(kFrames / kCycleFrames + 10, O))) return -1;
        g_logic->setLevel(level);
        return g_logic->getPieceCount();
    }();
    if (piecesBefore < 0) return state.SkipWithError("the game did not start again");
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame % kCycleFrames == 0) placeNextO(input, [](int) { return kDropAt; });
            const FrameSplit split = playFrame(g);
            total.add(split.total());
            step.add(split.step);
            list.add(split.list);
            draw.add(split.draw);
            swap.add(split.swap);
            const bool dueCache = !g.list.passes().empty();
            redrawn += dueCache ? 1 : 0;
            (dueCache ? redraws : valid).add(split.total());
            if (dueCache) {
                redrawSteps.add(split.step);
                redrawDraws.add(split.draw);
            }
            calls += g.renderer->drawCallCount();
            offscreenCalls += g.renderer->offscreenDrawCallCount();
        }
    }
    if (g_logic->getGameState() != World::STATE_PLAYING) return state.SkipWithError("the game ended");
    const double redrawnShare = static_cast<double>(redrawn) / kFrames;
    state.counters["p50_ms"] = total.median();
    state.counters["p90_ms"] = total.percentile(90);
    state.counters["p99_ms"] = total.p99();
    state.counters["max_ms"] = total.max();
    state.counters["min_ms"] = total.min();
    state.counters["step_p50_ms"] = step.median();
    state.counters["list_p50_ms"] = list.median();
    state.counters["draw_p50_ms"] = draw.median();
    state.counters["draw_p99_ms"] = draw.p99();
    state.counters["swap_p50_ms"] = swap.median();
    state.counters["cache_redrawn_pct"] = 100.0 * redrawnShare;
    state.counters["cache_valid_p50_ms"] = valid.median();
    state.counters["cache_redrawn_p50_ms"] = redraws.median();
    state.counters["cache_redrawn_max_ms"] = redraws.max();
    state.counters["cache_redrawn_step_p50_ms"] = redrawSteps.median();
    state.counters["cache_redrawn_draw_p50_ms"] = redrawDraws.median();
    state.counters["draw_calls_per_frame"] = calls / kFrames;
    state.counters["offscreen_calls_per_frame"] = offscreenCalls / kFrames;
    state.counters["pieces"] = g_logic->getPieceCount() - piecesBefore;
    state.counters["level_reached"] = g_logic->getLevel();
    const std::string from = "played game from level " + std::to_string(level);
    char figure[200];
    std::snprintf(
        figure, sizeof figure, "p50 %.3f ms, p90 %.3f, p99 %.3f, max %.3f; %d of %d frames; %.1f draw calls",
        total.median(), total.percentile(90), total.p99(), total.max(), redrawn, kFrames, calls / kFrames);
    printGoal(from + ": share of frames that redraw the board cache", figure, redrawnShare, 0.05);
    printGoal(
        from + ": p99 beside the median of cache-valid frames",
        "p99 " + std::to_string(total.p99()) + " ms, cache-valid median " + std::to_string(valid.median()),
        total.p99() / valid.median(), 2.0);
    printGoal(from + ": slowest frame beside 8 ms", "max " + std::to_string(total.max()) + " ms",
              total.max() / 8.0, 1.0);
    if (level == 1 && g.firstFrameMs > 0) {
        printGoal("first game-screen frame beside the frames after it (list, draw, swap)",
                  "first " + std::to_string(g.firstFrameMs) + " ms, then " + g.afterFirst.summary(),
                  g.firstFrameMs / g.afterFirst.median(), 2.0);
    }
}
BENCHMARK(BM_PlayedGame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseGame();
    return 0;
}
