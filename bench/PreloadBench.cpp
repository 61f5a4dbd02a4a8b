// What the loading screen's preload costs: the game's 34-picture list through the real loader
// (`AsyncImageLoader`, one picture at a time, each completion asking for the next) on the engine's
// texture-loading worker, in frames paced at 60 per second on the steady clock as the desktop
// paces them; from the start to the last completion. Beside it, in the same run, the floor: reading
// and decoding the same files one after another on one thread. Best run against best run.
//
// Run it from the release build: ./build/release/bench/bench_preload (bash scripts/bench-desktop.sh
// runs it with the others).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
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

namespace {

using Clock = std::chrono::steady_clock;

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
    AsyncImageLoader loader(preloadList(), {}, [&](bool ok) {
        finished = true;
        result.ok = ok;
    });
    stage::FramePacer pacer(std::chrono::duration_cast<stage::FramePacer::Duration>(
        std::chrono::duration<double>(engine.animationInterval())));
    const auto start = Clock::now();
    Clock::time_point end;
    // As the loading screen does: the loader starts during a frame's updates.
    engine.scheduler().schedule(&loader, [&](float) {
        if (!loader.isStarted()) loader.start();
    });
    while (!finished && result.frames < 600) {
        engine.stepFrame();
        ++result.frames;
        if (finished) end = Clock::now();
        std::this_thread::sleep_for(pacer.waitAfterFrame(
            std::chrono::duration_cast<stage::FramePacer::Duration>(Clock::now().time_since_epoch())));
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
    double best = 1e9;
    double floor = 1e9;
    int frames = 0;
    for (auto _ : state) {
        // Alternated, so both see the same machine.
        floor = std::min(floor, decodeOneAfterAnother(*s.decoder));
        const Preload preload = preloadOnce();
        if (!preload.ok) return state.SkipWithError("a picture of the preload list did not load");
        if (preload.ms < best) {
            best = preload.ms;
            frames = preload.frames;
        }
    }
    state.counters["pictures"] = static_cast<double>(res.size());
    state.counters["preload_ms"] = best;
    state.counters["decode_ms"] = floor;
    state.counters["x_decode"] = best / floor;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Preload)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
