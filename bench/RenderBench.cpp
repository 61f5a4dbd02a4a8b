// What drawing the board costs: building a frame's draw list from a board-like scene, and drawing
// that list off screen with our GL ES renderer (Mesa's llvmpipe), beside SDL's own software
// renderer drawing the same triangles with the same pictures in the same run. The scene is the
// game screen's worst case: 220 cells of 44 x 44 with up to four side decorations each, and about
// 1,000 outline lines. Each drawing figure carries its ratio to SDL's; draw calls per frame are
// reported as counters.
//
// With --desktop, our renderer draws into a desktop window's back buffer instead (SDL's window and
// GL context, as the game gets them), under Xvfb where there is no display:
// bash scripts/bench-desktop.sh.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/Renderer.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Scene.h"
#include "Stage/scene/Sprite.h"

namespace {

using namespace stage;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kRows = 22;
constexpr int kColumns = 10;
constexpr float kPitch = 44;
const char* const kKinds[] = {"I", "J", "L", "O", "S", "T", "Z"};

/// Draw into a desktop window rather than off screen (the --desktop flag).
bool g_desktop = false;

/// The board scene, the GL side and the SDL side, made once for every benchmark of the run.
struct Bench {
    std::unique_ptr<HeadlessBackend> backend;
    OffscreenContext* context = nullptr;
    std::unique_ptr<DesktopApp> desktop;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Scene> scene;
    DrawList list;

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::map<const Texture2D*, SDL_Texture*> sdlTextures;
    /// The list's triangles as SDL takes them: pixels, y downwards; indices per command.
    std::vector<SDL_Vertex> sdlVertices;
    std::vector<std::vector<int>> sdlIndices;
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

bool makeSdlSide(Bench& bench) {
    bench.surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    bench.sdl = bench.surface ? SDL_CreateSoftwareRenderer(bench.surface) : nullptr;
    if (!bench.sdl) {
        bench.error = std::string("no SDL software renderer: ") + SDL_GetError();
        return false;
    }
    for (const DrawCommand& command : bench.list.commands()) {
        if (!command.texture || bench.sdlTextures.count(command.texture)) continue;
        // The same file the texture cache loaded, found by its texture.
        for (const char* kind : kKinds) {
            for (const std::string& name :
                 {std::string("res/Room/") + kind + ".png", std::string("res/Room/shadow") + kind + ".png"}) {
                if (TextureCache::instance().getTextureForKey(name) != command.texture) continue;
                SDL_Texture* texture =
                    IMG_LoadTexture(bench.sdl, FileUtils::instance().fullPathForFilename(name).c_str());
                if (!texture) {
                    bench.error = "SDL cannot load " + name;
                    return false;
                }
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                bench.sdlTextures[command.texture] = texture;
            }
        }
    }
    // Converted once, outside the timing: SDL is handed triangles as ready as ours are.
    for (const Vertex& v : bench.list.vertices()) {
        bench.sdlVertices.push_back({{v.x, kHeight - v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
    }
    for (const DrawCommand& command : bench.list.commands()) {
        std::vector<int> indices;
        for (uint32_t i = 0; i < command.indexCount; ++i) {
            indices.push_back(
                static_cast<int>(command.baseVertex + bench.list.indices()[command.firstIndex + i]));
        }
        bench.sdlIndices.push_back(std::move(indices));
    }
    return true;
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
        if (g_desktop) {
            if (!openDesktop(*b)) return b;
        } else {
            b->backend = std::make_unique<HeadlessBackend>(Size(kWidth, kHeight));
        }
        b->scene = makeBoard(b->lines);
        if (!b->scene) {
            b->error = "the game's pictures res/Room/*.png are missing";
            return b;
        }
        Engine::instance().runWithScene(b->scene.get());
        Engine::instance().stepFrame();
        Engine::instance().drawScene(b->list);
        // SDL's textures first: the GL side drops the pictures' pixels once it has uploaded them.
        if (!makeSdlSide(*b)) return b;
        if (!g_desktop) {
            b->context = OffscreenContext::acquire();
            if (!b->context || !b->context->bindFramebuffer(kWidth, kHeight)) {
                b->error = "no off-screen GL context";
                return b;
            }
        }
        b->renderer = std::make_unique<Renderer>();
        return b;
    }();
    return *made;
}

void renderGl(Bench& b) {
    b.renderer->render(b.list, Engine::instance().view().getVisibleRect(), kWidth, kHeight);
    if (b.desktop) {
        b.desktop->window().finish();
    } else {
        b.context->finish();
    }
}

void renderSdl(Bench& b) {
    SDL_SetRenderDrawColor(b.sdl, 0, 0, 0, 255);
    SDL_RenderClear(b.sdl);
    const auto& commands = b.list.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        SDL_Texture* texture = commands[i].texture ? b.sdlTextures.at(commands[i].texture) : nullptr;
        SDL_RenderGeometry(b.sdl, texture, b.sdlVertices.data(), static_cast<int>(b.sdlVertices.size()),
                           b.sdlIndices[i].data(), static_cast<int>(b.sdlIndices[i].size()));
    }
    SDL_RenderFlush(b.sdl);
}

/// Milliseconds of SDL's renderer for one frame of the same list: the best of a few frames.
double sdlFrameMilliseconds(Bench& b) {
    double best = 1e30;
    for (int frame = 0; frame < 5; ++frame) {
        const auto start = Clock::now();
        renderSdl(b);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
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
    state.SetLabel(g_desktop ? "desktop window" : "headless");
    renderGl(b);  // uploads the pictures and builds the programs outside the timing
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        renderGl(b);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double milliseconds = seconds * 1e3 / static_cast<double>(state.iterations());
    const double sdl = sdlFrameMilliseconds(b);
    state.counters["gl_ms"] = milliseconds;
    state.counters["sdl_ms"] = sdl;
    state.counters["x_sdl"] = milliseconds / sdl;
    state.counters["gl_draw_calls"] = b.renderer->drawCallCount();
    reportList(state, b);
}
BENCHMARK(BM_RenderGl)->Unit(benchmark::kMillisecond);

void BM_RenderSdlSoftware(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    for (auto _ : state) renderSdl(b);
    reportList(state, b);
}
BENCHMARK(BM_RenderSdlSoftware)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Ours, taken out before the benchmark library reads the rest.
    const auto end = std::remove_if(argv + 1, argv + argc,
                                    [](const char* arg) { return std::string(arg) == "--desktop"; });
    g_desktop = end != argv + argc;
    argc = static_cast<int>(end - argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
