// What the loading screen's preload costs: the game's 34-picture list through the real loader
// (`AsyncImageLoader`, one picture at a time, each completion asking for the next) on the engine's
// texture-loading worker, in frames paced at 60 per second on the steady clock as the desktop
// paces them (its pacer already running, as the desktop's is when the loading screen comes, and
// the wait between frames spent in the engine's `idleUntil`, as the desktop's is), from
// the start to the last completion. Beside it, in the same run, run for run in turn, the floor:
// reading and decoding the same files one after another on one thread. Medians, with the minimum
// beside them.
//
// Run it from the release build: ./build/release/bench/bench_preload (bash scripts/bench-desktop.sh
// runs it with the others).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GUI/AsyncImageLoader.h"
#include "Engine/GameFiles.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/sdl/FramePacer.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/core/Platform.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/TextureCache.h"
#include "bench/FrameTimes.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Runs of each side.
constexpr int kRounds = 15;

std::vector<std::string> preloadList() {
    return std::vector<std::string>(res.begin(), res.end());
}

/// The engine on the steady clock with the desktop's picture decoder, over the game's resources.
struct Setup {
    Setup() {
        stage::Log::setLevel(stage::LogLevel::Warning);
        stage::FileUtils& files = stage::FileUtils::instance();
        files.setResourceRoot(VANTOR_RESOURCE_DIR);
        files.setSearchPaths({});
        for (const char* folder : {"/", "res", "armature"}) files.addSearchPath(folder);
        stage::Platform platform;
        decoder = std::make_shared<stage::SdlPictureCodec>();
        platform.pictureDecoder = decoder;
        stage::Engine::instance().install(std::move(platform));
    }
    std::shared_ptr<stage::SdlPictureCodec> decoder;
};

Setup& setup() {
    static Setup made;
    return made;
}

struct Preload {
    double ms = 0;
    int frames = 0;
    bool ok = false;
};

/// One preload into an empty cache, frames paced as the desktop's.
Preload preloadOnce() {
    stage::Engine& engine = stage::Engine::instance();
    stage::TextureCache::instance().removeAllTextures();
    stage::AutoreleasePool::instance().drain();
    bool finished = false;
    Preload result;
    Clock::time_point start, end;
    // Timed at the last completion, which may come within a frame or in the wait after one.
    AsyncImageLoader loader(preloadList(), {}, [&](bool ok) {
        end = Clock::now();
        finished = true;
        result.ok = ok;
    });
    stage::FramePacer pacer(std::chrono::duration_cast<stage::FramePacer::Duration>(
        std::chrono::duration<double>(engine.animationInterval())));
    // As the loading screen does: the loader starts during the updates of its second frame on
    // stage, the frames running on the pacer's beat by then.
    int frame = 0;
    engine.scheduler().schedule(&loader, [&](float) {
        if (frame < 2 || loader.isStarted()) return;
        start = Clock::now();
        loader.start();
    });
    for (; !finished && frame < 600; ++frame) {
        engine.stepFrame();
        if (loader.isStarted()) ++result.frames;
        const Clock::time_point now = Clock::now();
        engine.idleUntil(now + pacer.waitAfterFrame(now.time_since_epoch()));
    }
    engine.scheduler().unschedule(&loader);
    result.ms = std::chrono::duration<double, std::milli>(end - start).count();
    return result;
}

/// The same files read and decoded one after another on this thread: the floor.
double decodeOneAfterAnother(const stage::SdlPictureCodec& decoder) {
    const auto start = Clock::now();
    for (const std::string& file : preloadList()) {
        const std::string path = stage::FileUtils::instance().fullPathForFilename(file);
        const auto bytes = stage::FileUtils::instance().readBytes(path);
        std::string error;
        auto image = bytes ? decoder.decode(*bytes, error) : std::nullopt;
        benchmark::DoNotOptimize(image);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_Preload(benchmark::State& state) {
    Setup& s = setup();
    FrameTimes preloads, floors;
    int frames = 0;
    bool ok = true;
    for (auto _ : state) {
        // In turn, so both see the same machine; the preload times itself from its start.
        for (int round = 0; round < kRounds; ++round) {
            floors.add(decodeOneAfterAnother(*s.decoder));
            const Preload preload = preloadOnce();
            ok = ok && preload.ok;
            frames = preload.frames;
            preloads.add(preload.ms);
        }
    }
    if (!ok) return state.SkipWithError("a picture of the preload list did not load");
    state.counters["pictures"] = static_cast<double>(res.size());
    state.counters["preload_median_ms"] = preloads.median();
    state.counters["preload_min_ms"] = preloads.min();
    state.counters["decode_median_ms"] = floors.median();
    state.counters["decode_min_ms"] = floors.min();
    state.counters["x_decode"] = preloads.median() / floors.median();
    state.counters["frames"] = frames;
    printGoal("preload beside decoding its files one after another (medians)",
              "preload " + preloads.summary("runs") + "; serial decoding " + floors.summary("runs"),
              preloads.median() / floors.median(), 1.25);
}
BENCHMARK(BM_Preload)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
