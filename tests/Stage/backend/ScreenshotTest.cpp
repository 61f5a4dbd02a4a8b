/*
 * Draws the shared test scene through the headless backend at two window sizes and compares each
 * frame with a stored reference picture. Both cases use one 360 x 640 design, so only the scale
 * differs.
 */
#include <gtest/gtest.h>

#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/core/Engine.h"
#include "Stage/render/TextureCache.h"
#include "tests/Stage/backend/TestScene.h"
#include "tests/golden/GoldenImage.h"

namespace stage {
namespace {

class ScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The backend goes before the cached textures are dropped, so no scene is left on stage
        // using them.
        backend_.reset();
        TextureCache::instance().removeAllTextures();
    }

    /// Shows the test scene on a window of `pixels` for a design of 360 x 640 and draws one frame.
    Image drawTestScene(const Size& pixels) {
        Engine::instance().view().setDesignResolutionSize(360, 640, ResolutionPolicy::FixedWidth);
        backend_ = std::make_unique<HeadlessBackend>(pixels);
        Engine::instance().runWithScene(makeTestScene());
        backend_->stepFrames(1);
        return backend_->renderFrame();
    }

    std::unique_ptr<HeadlessBackend> backend_;
};

TEST_F(ScreenshotTest, TheTestSceneAtDesignSize) {
    EXPECT_TRUE(matchesGolden(drawTestScene(Size(360, 640)), "render_scene.png"));
}

TEST_F(ScreenshotTest, TheTestSceneScaledUpKeepsItsLinesPixelWide) {
    // 540 x 960 is 1.5 times the design both ways, a scale that is not whole.
    EXPECT_TRUE(matchesGolden(drawTestScene(Size(540, 960)), "render_scene_540x960.png"));
}

}  // namespace
}  // namespace stage
