#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/input/EventDispatcher.h"
#include "Stage/render/Image.h"
#include "Stage/scene/Scene.h"

namespace stage {

/// The fixtures folder of the UI tests.
inline std::string uiFixture(const std::string& name) {
    return std::string(VANTOR_TEST_DIR) + "/Stage/ui/fixtures/" + name;
}

/// A running scene on the headless backend (virtual time, real pictures) for widgets to sit on,
/// with the real font rasterizer installed. Touches go straight to the engine's event dispatcher
/// (finger 0, design points) so each phase can be checked on its own.
class UiTest : public testing::Test {
protected:
    static inline const std::string kFont = uiFixture("Roboto-Regular.ttf");

    void SetUp() override {
        backend = std::make_unique<HeadlessBackend>(Size(720, 1280), platformParts());
        Engine::instance().view().setContentScaleFactor(1.0f);
        scene = Scene::create();
        Engine::instance().runWithScene(scene);
    }
    void TearDown() override {
        backend.reset();
        Engine::instance().view().setContentScaleFactor(1.0f);
    }

    /// Parts to install instead of the headless ones; none by default.
    virtual Platform platformParts() { return {}; }

    static EventDispatcher& dispatcher() { return Engine::instance().eventDispatcher(); }
    static void press(const Vec2& at) { dispatcher().dispatchTouchBegan(0, at); }
    static void move(const Vec2& to) { dispatcher().dispatchTouchMoved(0, to); }
    static void release(const Vec2& at) { dispatcher().dispatchTouchEnded(0, at); }
    static void cancel(const Vec2& at) { dispatcher().dispatchTouchCancelled(0, at); }
    static void tap(const Vec2& at) {
        press(at);
        release(at);
    }
    void stepFrames(int count) { backend->stepFrames(count); }

    /// The headless backend's picture of the running scene: design points (0, 0)..(width, height)
    /// on a window of `width * pixelsPerPoint` x `height * pixelsPerPoint` pixels, over black.
    Image renderScene(int width, int height, float pixelsPerPoint = 1.0f) {
        View& view = Engine::instance().view();
        view.setFrameSize(Size(width * pixelsPerPoint, height * pixelsPerPoint));
        view.setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                     ResolutionPolicy::FixedWidth);
        const Image image = backend->renderFrame();
        EXPECT_FALSE(image.empty()) << "the off-screen GL context is needed";
        return image;
    }

    std::unique_ptr<HeadlessBackend> backend;
    Scene* scene = nullptr;
};

/// The pixel under the design point (x, y) of a render with one pixel per point (y upwards).
inline Color4B pixelAtPoint(const Image& image, int x, int y) {
    return image.pixelAt(x, image.height - 1 - y);
}

/// Whether two colours are within `tolerance` on every channel.
inline bool near(const Color4B& a, const Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string describe(const Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

}  // namespace stage
