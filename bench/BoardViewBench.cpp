// What one repaint of the game screen's board costs (as on each UI event 1003; the board does not
// change between these repaints, so each finds the model's cells as drawn and returns, while
// bench_game also times repaints that re-dress and re-stroke it all), beside its floor: reading
// every visible cell once through the board view's lookup, measured in the same run. The board is a
// busy one from a game in progress, on the headless backend with the game's own layout and pictures.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Layer/LayerMgr.h"
#include "Engine/Sound/GameSound.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Game/View/GUIGame.h"
#include "Model/GenerateBrick.h"
#include "Model/Utility.h"
#include "Model/World.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/Scene.h"
#include "bench/CellReadFloor.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rows from the top down to row 0; a letter is one piece, "g" the ghost of the falling T.
const std::vector<std::string> kBoard = {"....t.....", "...ttt....", "..........", "..........", "..........",
                                         "..........", "..........", "..........", ".........m", ".........m",
                                         ".a..g....m", "aaagggss.m", ".pp..ss.nn", "h.ppk.ll.n", "hhhkkkllyn",
                                         ".wwxzzzzyy", "wwxxxoov.y", "uuuu.oovvv"};
const std::string kKinds = "tT uI oO vJ wS xT zI yS hJ kT lO nL pZ sS aT mI";

/// The game screen on stage over a new game, with the busy board written into the model.
struct BoardScreen {
    BoardScreen() {
        stage::Log::setLevel(stage::LogLevel::Warning);
        stage::FileUtils& files = stage::FileUtils::instance();
        files.setResourceRoot(VANTOR_RESOURCE_DIR);
        files.setSearchPaths({});
        for (const char* folder : {"/", "res", "armature"}) files.addSearchPath(folder);
        g_userInfo = UserInfo::create();
        g_gameSound = GameSound::create();
        g_feedback = g_gameSound.get();
        g_layerMgr = LayerMgr::create();
        g_uiEvents = g_layerMgr.get();
        g_timer = AsyncTimer<long double>::create();
        g_logic = World::create();
        screen = GUIGame::create(LAYER_GAME, LayerMgr::layoutFileOf(LAYER_GAME));
        g_layerMgr->setMainScreen(screen);
        stage::Scene* scene = stage::Scene::create();
        scene->addChild(screen);
        stage::Engine::instance().runWithScene(scene);
        layBoard();
    }

    static void layBoard() {
        const std::string letters = "IJLOSTZ";
        Grid& grid = g_logic->gridForTests();
        const int rows = static_cast<int>(kBoard.size());
        const int ghostSerial = 0;
        for (int i = 0; i < rows; ++i) {
            for (int column = 1; column <= 10; ++column) {
                const char instance = kBoard[i][column - 1];
                if (instance == '.') continue;
                Piece& cell = grid[(rows - 1 - i) * Utility::COLUMNS + column];
                if (instance == 'g') {
                    cell = Piece{Piece::GHOST, ghostSerial};
                    continue;
                }
                const size_t at = kKinds.find(std::string(1, instance));
                cell = Piece{static_cast<int>(letters.find(kKinds[at + 1])), static_cast<int>(at / 3)};
            }
        }
    }

    stage::HeadlessBackend backend{stage::Size(720, 1280)};
    GUIGame* screen = nullptr;
};

BoardScreen& boardScreen() {
    static BoardScreen board;
    return board;
}

void BM_RepaintBusyBoard(benchmark::State& state) {
    GUIGame* screen = boardScreen().screen;
    if (!screen) {
        state.SkipWithError("the game screen could not be built from its layout");
        return;
    }
    double seconds = 0.0;
    double repaints = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) screen->updateGrid();
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        repaints += 100;
    }
    const double perRepaint = seconds * 1e9 / repaints;
    const double floor = cellReadFloorNanoseconds();
    state.counters["ns_per_repaint"] = perRepaint;
    state.counters["lines"] = static_cast<double>(screen->getLineLayer()->getSegmentCount());
    state.counters["cell_read_ns"] = floor;
    state.counters["x_cell_read"] = perRepaint / floor;
}
BENCHMARK(BM_RepaintBusyBoard)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
