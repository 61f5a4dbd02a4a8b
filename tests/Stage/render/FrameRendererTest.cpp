/*
 * Runs a two-coloured scene on the engine, has the frame renderer draw it into the bound
 * framebuffer and reads the pixels back. The renderer is not handed the scene: it draws whichever
 * one the engine is running, so the fixture starts it before each test and ends it afterwards.
 * Boxes to read are counted from the framebuffer's bottom, while the rows of the image returned
 * start at the top.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/render/FrameRenderer.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Scene.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

/// A 100 x 100 design scene on stage: its top half red, its bottom half blue.
class FrameRendererTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        platform_ = std::make_unique<NullPlatform>();
        Scene* scene = Scene::create();
        LayerColor* bottom = LayerColor::create(kBlue, kSize, kSize / 2);
        LayerColor* top = LayerColor::create(kRed, kSize, kSize / 2);
        // Design y grows upwards, so y = 50 puts this layer in the upper half.
        top->setPosition(0, kSize / 2);
        scene->addChild(bottom);
        scene->addChild(top);
        Engine::instance().runWithScene(scene);
        ASSERT_TRUE(context_->bindFramebuffer(kSize, kSize));
    }
    void TearDown() override {
        Engine::instance().endScene();
        // Released by hand while the context is still in use, since `frame_` itself outlives
        // TearDown.
        frame_.releaseGpu();
        platform_.reset();
        RenderFixture::TearDown();
    }

    // The 100 x 100 design area fills as many pixels, so one point is one pixel.
    FrameTarget wholeTarget() const { return FrameTarget{kSize, kSize, Rect(0, 0, kSize, kSize), 1.0f, {}}; }

    std::unique_ptr<NullPlatform> platform_;
    FrameRenderer frame_;
};

TEST_F(FrameRendererTest, DrawsTheRunningSceneAndReadsItBackRowsFromTheTop) {
    frame_.draw(wholeTarget());
    const Image image = FrameRenderer::readPixels({0, 0, kSize, kSize});
    ASSERT_EQ(image.width, kSize);
    ASSERT_EQ(image.height, kSize);
    EXPECT_TRUE(pixelNear(image, 50, 10, kRed)) << "the top of the scene is the first rows";
    EXPECT_TRUE(pixelNear(image, 50, 90, kBlue));
    EXPECT_GT(frame_.drawList().commands().size(), 0u);
    EXPECT_GT(frame_.drawCallCount(), 0u);

    // The same frame drawn again gives the same pixels.
    frame_.draw(wholeTarget());
    // Compared byte for byte, without the tolerance that `pixelNear` allows.
    EXPECT_EQ(FrameRenderer::readPixels({0, 0, kSize, kSize}).pixels, image.pixels);
}

TEST_F(FrameRendererTest, AClipShowsTheFrameOnlyInsideItAndBlackAround) {
    FrameTarget target = wholeTarget();
    // Spans 25 to 74 both ways. Being centred, it covers the same rows counted from either end,
    // and it takes in both colours.
    target.clip = PixelBox{25, 25, 50, 50};
    frame_.draw(target);
    const Image image = FrameRenderer::readPixels({0, 0, kSize, kSize});
    EXPECT_TRUE(pixelNear(image, 10, 10, kBlack));
    EXPECT_TRUE(pixelNear(image, 90, 90, kBlack));
    EXPECT_TRUE(pixelNear(image, 50, 30, kRed));
    EXPECT_TRUE(pixelNear(image, 50, 70, kBlue));
}

TEST_F(FrameRendererTest, ReadsAPartOfTheFramebufferCountedFromItsBottom) {
    frame_.draw(wholeTarget());
    const Image bottomHalf = FrameRenderer::readPixels({0, 0, kSize, kSize / 2});
    ASSERT_EQ(bottomHalf.height, kSize / 2);
    EXPECT_TRUE(pixelNear(bottomHalf, 50, 0, kBlue));
    // Row 49 is the last one read and lies just under the red half; a box counted from the top
    // would be red throughout.
    EXPECT_TRUE(pixelNear(bottomHalf, 50, kSize / 2 - 1, kBlue));
    EXPECT_TRUE(FrameRenderer::readPixels({0, 0, 0, 10}).empty()) << "an empty box reads nothing";
}

}  // namespace
}  // namespace stage
