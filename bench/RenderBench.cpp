// What drawing the board costs: building a frame's draw list from a board-like scene, and drawing
// that list with our GL ES renderer into a 720 x 1280 desktop window's back buffer (SDL's window
// and GL context, as the game gets them), beside SDL's own accelerated renderer (its GL driver)
// drawing the same triangles with the same pictures into a window of the same size, on the same
// thread, round by round in the same run. The scene is the game screen's worst case: 220 cells of
// 44 x 44 with up to four side decorations each, and about 1,000 outline lines. The figures are
// medians with p99 and minimum beside them, and the ratio of the medians; draw calls per frame are
// reported as counters.
//
// Needs a display; bash scripts/bench-desktop.sh runs it under Xvfb.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "Stage/backend/sdl/DesktopApp.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/render/Renderer.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Scene.h"
#include "Stage/scene/Sprite.h"
#include "bench/FrameTimes.h"
#include "bench/SdlBaseline.h"

namespace {

using namespace stage;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kRows = 22;
constexpr int kColumns = 10;
constexpr float kPitch = 44;
const char* const kKinds[] = {"I", "J", "L", "O", "S", "T", "Z"};

/// Rounds of each side in a comparison.
constexpr int kRounds = 300;

/// The board scene, the GL side and the SDL side, made once for every benchmark of the run.
struct Bench {
    std::unique_ptr<DesktopApp> desktop;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Scene> scene;
    DrawList list;

    SdlBaseline sdl;
    size_t lines = 0;
    std::string error;
};

/// The cells of a full board in random kinds (seeded, so every run draws the same), each with 0 to
/// 4 decorations, and outlines around them (`lines` counts them).
Scene* makeBoard(size_t& lines) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 24, 36, 255)));
    std::mt19937 random(20240611);
    Node* board = Node::create();
    board->setPosition(140, 150);
    DrawNode* outlines = DrawNode::create(2);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const std::string kind = kKinds[random() % 7];
            Sprite* cell = Sprite::create("res/Room/" + kind + ".png");
            if (!cell) return nullptr;
            cell->setScale(kPitch / cell->getContentSize().width);
            cell->setPosition(kPitch * column + kPitch / 2, kPitch * row + kPitch / 2);
            // Top, left, right, bottom, as the game places the side decorations.
            const int decorations = static_cast<int>(random() % 5);
            const Vec2 sides[4] = {{21, 40}, {2, 21}, {40, 21}, {21, 2}};
            const float turns[4] = {-90, 0, 180, 90};
            for (int side = 0; side < decorations; ++side) {
                Sprite* decoration = Sprite::create("res/Room/shadow" + kind + ".png");
                if (!decoration) return nullptr;
                decoration->setPosition(sides[side]);
                decoration->setRotation(turns[side]);
                cell->addChild(decoration);
            }
            board->addChild(cell);
            // Four or five lines per cell: its outline and, on every other cell, a joint.
            const float x = kPitch * column, y = kPitch * row;
            const Vec2 corners[4] = {{x + 1, y + 1},
                                     {x + kPitch - 1, y + 1},
                                     {x + kPitch - 1, y + kPitch - 1},
                                     {x + 1, y + kPitch - 1}};
            for (int side = 0; side < 4; ++side) {
                outlines->drawLine(corners[side], corners[(side + 1) % 4], Color4F::white());
            }
            if ((row + column) % 2 == 0) {
                outlines->drawLine({x + 2, y + kPitch}, {x + kPitch - 2, y + kPitch}, Color4F(1, 0.5f, 0, 1));
            }
        }
    }
    board->addChild(outlines, 1);
    scene->addChild(board);
    lines = outlines->getSegmentCount();
    return scene;
}

/// A window whose drawable has the off-screen target's size, so both draw the same pixels.
bool openDesktop(Bench& bench) {
    DesktopSettings settings;
    settings.window.title = "Vantor render bench";
    settings.window.width = kWidth;
    settings.window.height = kHeight;
    settings.audioDriver = "dummy";
    bench.desktop = DesktopApp::open(settings);
    if (!bench.desktop) {
        bench.error = "no desktop window (no display?): run bash scripts/bench-desktop.sh";
        return false;
    }
    const Size drawable = bench.desktop->window().drawableSize();
    if (drawable != Size(kWidth, kHeight)) {
        bench.error = "the window's drawable is " + std::to_string(static_cast<int>(drawable.width)) + " x " +
                      std::to_string(static_cast<int>(drawable.height)) + " pixels, not 720 x 1280";
        return false;
    }
    return true;
}

Bench& bench() {
    static Bench* made = [] {
        auto* b = new Bench();
        Log::setLevel(LogLevel::Warning);
        Engine::instance().view().setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FixedWidth);
        if (!openDesktop(*b)) return b;
        b->scene = makeBoard(b->lines);
        if (!b->scene) {
            b->error = "the game's pictures res/Room/*.png are missing";
            return b;
        }
        Engine::instance().runWithScene(b->scene.get());
        Engine::instance().stepFrame();
        Engine::instance().drawScene(b->list);
        b->renderer = std::make_unique<Renderer>();
        // Beside ours on the screen, so that neither window covers the other.
        if (!b->sdl.open(kWidth, kHeight, kWidth + 20, 0)) {
            b->error = b->sdl.error();
            return b;
        }
        // The pictures are read from (and first uploaded to) our context.
        b->desktop->window().makeCurrent();
        if (!b->sdl.load(b->list, Engine::instance().view().getVisibleRect())) b->error = b->sdl.error();
        return b;
    }();
    return *made;
}

/// Our frame: our context current again (SDL's renderer makes its own current), the list drawn
/// and waited for.
void renderGl(Bench& b) {
    b.desktop->window().makeCurrent();
    b.renderer->render(b.list, Engine::instance().view().getVisibleRect(), kWidth, kHeight);
    b.desktop->window().finish();
}

void reportList(benchmark::State& state, const Bench& b) {
    state.counters["draw_calls"] = static_cast<double>(b.list.commands().size());
    state.counters["triangles"] = static_cast<double>(b.list.indices().size() / 3);
    state.counters["lines"] = static_cast<double>(b.lines);
}

void BM_BuildDrawList(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    DrawList list;
    for (auto _ : state) {
        list.clear();
        Engine::instance().drawScene(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    reportList(state, b);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_RenderGl(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    state.SetLabel("desktop windows, SDL " + b.sdl.driverName());
    renderGl(b);  // uploads the pictures and builds the programs outside the timing
    FrameTimes ours, sdl;
    for (auto _ : state) {
        interleave(kRounds, {{[&] { renderGl(b); }, &ours}, {[&] { b.sdl.drawFrame(); }, &sdl}});
    }
    state.counters["gl_median_ms"] = ours.median();
    state.counters["gl_p99_ms"] = ours.p99();
    state.counters["gl_min_ms"] = ours.min();
    state.counters["sdl_median_ms"] = sdl.median();
    state.counters["sdl_p99_ms"] = sdl.p99();
    state.counters["sdl_min_ms"] = sdl.min();
    state.counters["x_sdl"] = ours.median() / sdl.median();
    state.counters["gl_draw_calls"] = b.renderer->drawCallCount();
    b.desktop->window().makeCurrent();
    const Image shot = b.desktop->screenshot();
    const std::vector<uint8_t> sdlPixels = b.sdl.drawnPixels();
    state.counters["pixels_off_pct"] = 100.0 * SdlBaseline::differingShare(shot.pixels, sdlPixels, 8);
    reportList(state, b);
    printGoal("synthetic board, our renderer beside SDL " + b.sdl.driverName() + " (medians)",
              "ours " + ours.summary() + "; SDL " + sdl.summary(), ours.median() / sdl.median(), 1.0);
}
BENCHMARK(BM_RenderGl)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
