// What texts cost on screen: a heads-up display of eight texts over one frame, drawn off screen by
// our renderer, with the texts in the shared picture pages beside each text on a texture of its
// own (what a device whose textures cannot hold a page still does: the texture size limit is set
// below a page for it, in the same run). Two frames: the score changing (it counts up every frame
// for a second: rasterised again, put into its page or a new texture, sent to the GPU) and nothing
// changing. Each figure carries its ratio to the own-texture one; draw calls are counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/render/PicturePages.h"
#include "Stage/render/Renderer.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Label.h"

namespace {

using namespace stage;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
/// The band of the screen the texts lie in, drawn alone so that filling the screen does not hide
/// what the texts cost.
const Rect kBand(0, 1080, kWidth, 200);
const std::string kFont = std::string(VANTOR_RESOURCE_DIR) + "/res/Font/Roboto-Regular.ttf";

/// The display's scene, its texts drawn from pages or from textures of their own.
struct Hud {
    bool pages = true;
    RefPtr<Scene> scene;
    Label* score = nullptr;
    int points = 0;
};

Hud makeHud(bool pages) {
    Hud hud;
    hud.pages = pages;
    hud.scene = Scene::create();
    const char* const texts[] = {"SCORE", "0", "LEVEL", "1", "GOAL", "5", "TIME", "00:00"};
    for (int i = 0; i < 8; ++i) {
        Label* label = Label::createWithTTF(texts[i], kFont, i % 2 == 0 ? 28 : 40);
        if (!label) return {};
        label->setPosition(120 + 160 * (i % 4), 1200 - 60 * (i / 4));
        hud.scene->addChild(label);
        if (i == 1) hud.score = label;
    }
    return hud;
}

/// The best of `frames` frames of `hud` built and drawn, the score changed before each when
/// `changing`; `drawCalls` of the last.
double bestFrameMs(Hud& hud, bool changing, int frames, Renderer& renderer, OffscreenContext& context,
                   unsigned& drawCalls) {
    // Texts take a page or a texture of their own when they are rasterised, at their first draw.
    Texture2D::setMaxSide(hud.pages ? Texture2D::kFixedMaxSide : PicturePages::kPageSize - 1);
    Engine& engine = Engine::instance();
    engine.runWithScene(hud.scene.get());
    DrawList list;
    double best = 1e30;
    for (int frame = 0; frame < frames + 1; ++frame) {
        if (changing) hud.score->setString(std::to_string(hud.points += 37));
        const auto start = Clock::now();
        list.clear();
        engine.drawScene(list);
        renderer.render(list, kBand, static_cast<int>(kBand.size.width), static_cast<int>(kBand.size.height));
        context.finish();
        AutoreleasePool::instance().drain();
        // The first frame sends every text to the GPU.
        if (frame > 0)
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    drawCalls = renderer.drawCallCount();
    Texture2D::setMaxSide(Texture2D::kFixedMaxSide);
    return best;
}

void BM_TextFrame(benchmark::State& state) {
    const bool changing = state.range(0) == 1;
    Log::setLevel(LogLevel::Warning);
    static auto* backend = new HeadlessBackend(Size(kWidth, kHeight));
    benchmark::DoNotOptimize(backend);
    OffscreenContext* context = OffscreenContext::acquire();
    if (!context ||
        !context->bindFramebuffer(static_cast<int>(kBand.size.width), static_cast<int>(kBand.size.height)))
        return state.SkipWithError("no off-screen GL");
    static Renderer renderer;
    Hud paged = makeHud(true);
    Hud own = makeHud(false);
    if (!paged.score || !own.score) return state.SkipWithError("the font did not open");

    double ms = 1e30, ownMs = 1e30;
    unsigned drawCalls = 0, ownDrawCalls = 0;
    for (auto _ : state) {
        ms = std::min(ms, bestFrameMs(paged, changing, 60, renderer, *context, drawCalls));
        ownMs = std::min(ownMs, bestFrameMs(own, changing, 60, renderer, *context, ownDrawCalls));
    }
    state.counters["ms"] = ms;
    state.counters["own_textures_ms"] = ownMs;
    state.counters["x_own_textures"] = ms / ownMs;
    state.counters["draw_calls"] = drawCalls;
    state.counters["own_textures_draw_calls"] = ownDrawCalls;
    Engine::instance().endScene();
}
BENCHMARK(BM_TextFrame)
    ->ArgName("score_changing")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
