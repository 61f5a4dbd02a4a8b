#include "Stage/backend/headless/HeadlessBackend.h"

#include <cmath>

#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/common/SdlFontRasterizer.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Application.h"
#include "Stage/core/Engine.h"
#include "Stage/core/SteadyClock.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/host/Ads.h"
#include "Stage/host/AdsRecorder.h"
#include "Stage/host/UrlRecorder.h"
#include "Stage/render/Renderer.h"
#include "Stage/render/TextureCache.h"

namespace stage {

HeadlessBackend::HeadlessBackend(const Size& windowPixels) {
    Engine& engine = Engine::instance();
    auto clock = std::make_unique<VirtualClock>();
    _clock = clock.get();
    engine.setClock(std::move(clock));
    engine.view().setFrameSize(windowPixels);
    TextureCache::instance().setDecoder(std::make_shared<SdlPictureCodec>());
    SdlFontRasterizer::installForLabels();

    auto audio = std::make_unique<HeadlessAudioDriver>();
    _audio = audio.get();
    AudioEngine::instance().setDriver(std::move(audio));
    auto ads = std::make_unique<AdsRecorder>();
    _ads = ads.get();
    Ads::instance().setBackend(std::move(ads));
    _urls = std::make_unique<UrlRecorder>();
}

HeadlessBackend::~HeadlessBackend() {
    Engine& engine = Engine::instance();
    engine.closeApplication();
    // Like closing the window: the scene leaves the stage and is freed where a frame would free it.
    engine.endScene();
    AudioEngine::instance().end();
    AudioEngine::instance().setDriver(nullptr);
    Ads::instance().setBackend(nullptr);
    _urls.reset();
    AutoreleasePool::instance().drain();
    engine.setClock(std::make_unique<SteadyClock>());
}

bool HeadlessBackend::launch(Application& app) {
    app.onBeforeViewCreated();
    return Engine::instance().launchApplication(app);
}

void HeadlessBackend::stepFrames(int count) {
    Engine& engine = Engine::instance();
    for (int i = 0; i < count; ++i) {
        _input.deliverFrame(engine.eventDispatcher());
        engine.stepFrame();
    }
}

Image HeadlessBackend::renderFrame() {
    OffscreenContext* context = OffscreenContext::acquire();
    if (context == nullptr) return {};
    const View& view = Engine::instance().view();
    const int width = static_cast<int>(std::lround(view.getFrameSize().width));
    const int height = static_cast<int>(std::lround(view.getFrameSize().height));
    if (!context->bindFramebuffer(width, height)) return {};
    if (!_renderer) _renderer = std::make_unique<Renderer>();

    _drawList.clear();
    _drawList.setPointsPerPixel(1.0f / view.getScale());
    Engine::instance().drawScene(_drawList);
    _renderer->render(_drawList, view.getVisibleRect(), width, height);
    return context->readPixels();
}

bool HeadlessBackend::saveScreenshot(const std::string& path) {
    const Image image = renderFrame();
    if (image.empty()) {
        STAGE_LOG(LogLevel::Error, "HeadlessBackend: no picture to save to %s", path.c_str());
        return false;
    }
    return SdlPictureCodec::writePng(image, path);
}

unsigned HeadlessBackend::drawCallCount() const {
    return _renderer ? _renderer->drawCallCount() : 0;
}

}  // namespace stage
