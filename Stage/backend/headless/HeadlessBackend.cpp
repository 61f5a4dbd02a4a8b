/*
 * Drives the engine singleton from plain calls instead of a window's loop. The constructor
 * installs the platform and sets the view's size, launch starts an application, and stepFrames
 * feeds queued input and advances the engine. Drawing is a separate path: renderFrame takes the
 * off-screen context, sizes its framebuffer, draws the current state and reads it back, without
 * stepping a frame.
 */
#include "Stage/backend/headless/HeadlessBackend.h"

#include <cassert>
#include <cmath>

#include "Stage/backend/common/SdlFontRasterizer.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Application.h"
#include "Stage/core/Engine.h"

namespace stage {

HeadlessBackend::HeadlessBackend(const Size& windowPixels) : HeadlessBackend(windowPixels, Platform{}) {}

// withHeadlessParts writes _audio while _platform is being initialized. This works because _audio
// is declared first; declared after _platform, its nullptr default would wipe the pointer.
HeadlessBackend::HeadlessBackend(const Size& windowPixels, Platform parts)
    : _platform(std::make_unique<NullPlatform>(withHeadlessParts(std::move(parts)))) {
    Engine::instance().view().setFrameSize(windowPixels);
}

Platform HeadlessBackend::withHeadlessParts(Platform parts) {
    if (!parts.pictureDecoder) parts.pictureDecoder = std::make_shared<SdlPictureCodec>();
    if (!parts.fontRasterizer) parts.fontRasterizer = std::make_shared<SdlFontRasterizer>();
    if (!parts.audioDriver) {
        auto audio = std::make_unique<HeadlessAudioDriver>();
        // Taken before the move, which leaves `audio` empty.
        _audio = audio.get();
        parts.audioDriver = std::move(audio);
    }
    return parts;
}

HeadlessBackend::~HeadlessBackend() {
    Engine& engine = Engine::instance();
    engine.closeApplication();
    // Like closing the window: the scene leaves the stage and is freed where a frame would free it,
    // while the services it may call on its way out are still there.
    engine.endScene();
    AutoreleasePool::instance().drain();
    // Reset by hand, so the platform goes while _input and _frame still exist; member destruction
    // would take it down after them.
    _platform.reset();
}

HeadlessAudioDriver& HeadlessBackend::audio() {
    assert(_audio && "audio(): the backend was given its own sound driver; ask that one");
    return *_audio;
}

bool HeadlessBackend::launch(Application& app) {
    app.onBeforeViewCreated();
    return Engine::instance().launchApplication(app);
}

void HeadlessBackend::stepFrames(int count) {
    Engine& engine = Engine::instance();
    for (int i = 0; i < count; ++i) {
        // One delivery per step keeps the queue's frame count level with the engine's. Frames
        // stepped on the engine directly would not bring queued input any closer.
        _input.deliverFrame(engine.eventDispatcher());
        engine.stepFrame();
    }
}

Image HeadlessBackend::renderFrame() {
    OffscreenContext* context = OffscreenContext::acquire();
    if (context == nullptr) return {};
    const View& view = Engine::instance().view();
    // Rounded, not cut off: a side of 719.9996 gives 720 pixels, where a plain cast would give
    // 719.
    const int width = static_cast<int>(std::lround(view.getFrameSize().width));
    const int height = static_cast<int>(std::lround(view.getFrameSize().height));
    if (!context->bindFramebuffer(width, height)) return {};
    _frame.draw(FrameTarget{width, height, view.getVisibleRect(), 1.0f / view.getScale(), {}});
    return context->readPixels();
}

bool HeadlessBackend::saveScreenshot(const std::string& path) {
    const Image image = renderFrame();
    if (image.empty()) {
        STAGE_LOG(LogLevel::Error, "HeadlessBackend: no picture to save to %s", path.c_str());
        return false;
    }
    // writePng logs its own failure, so nothing is logged here and the caller still gets a single
    // line.
    return SdlPictureCodec::writePng(image, path);
}

unsigned HeadlessBackend::drawCallCount() const {
    return _frame.drawCallCount();
}

}  // namespace stage
