#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/Renderer.h"
#include "Stage/render/Texture2D.h"

/// The real renderer drawing into the off-screen context, with helpers to build small lists and to
/// read pixels back.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 100;

    void SetUp() override {
        context_ = stage::OffscreenContext::acquire();
        ASSERT_NE(context_, nullptr) << "the off-screen GL context is needed";
        ASSERT_TRUE(context_->bindFramebuffer(kSize, kSize));
        renderer_ = std::make_unique<stage::Renderer>();
        ASSERT_TRUE(renderer_->isReady());
    }

    void TearDown() override {
        renderer_.reset();
        // What the test made with `create()` is freed here, as a frame's end would.
        stage::AutoreleasePool::instance().drain();
    }

    /// Draws `list` with `area` filling a `width` x `height` framebuffer and reads it back.
    stage::Image draw(const stage::DrawList& list, const stage::Rect& area = {0, 0, kSize, kSize},
                      int width = kSize, int height = kSize) {
        EXPECT_TRUE(context_->bindFramebuffer(width, height));
        renderer_->render(list, area, width, height);
        return context_->readPixels();
    }

    /// A quad over `rect` (design points) in one colour, with texture coordinates over the whole
    /// picture (v = 0 at the top).
    static void addQuad(stage::DrawList& list, const stage::Rect& rect, stage::Color4B color,
                        const stage::Texture2D* texture = nullptr,
                        const stage::ShaderProgram* shader = nullptr,
                        stage::BlendMode blend = stage::BlendMode::Premultiplied) {
        const auto corner = [&](float x, float y, float u, float v) {
            return stage::Vertex{x, y, color.r, color.g, color.b, color.a, u, v};
        };
        const stage::Vertex corners[4] = {
            corner(rect.getMinX(), rect.getMinY(), 0, 1), corner(rect.getMaxX(), rect.getMinY(), 1, 1),
            corner(rect.getMaxX(), rect.getMaxY(), 1, 0), corner(rect.getMinX(), rect.getMaxY(), 0, 0)};
        list.addQuad(texture, shader, blend, corners);
    }

    /// A texture decoded from a file of this folder's fixtures.
    static stage::Texture2D* fixtureTexture(const std::string& name) {
        const auto bytes = stage::FileUtils::instance().readBytes(fixturePath(name));
        if (!bytes) return nullptr;
        std::string error;
        auto image = stage::SdlPictureCodec().decode(*bytes, error);
        EXPECT_TRUE(image) << error;
        return image ? stage::Texture2D::create(std::move(*image)) : nullptr;
    }

    static std::string fixturePath(const std::string& name) {
        return std::string(VANTOR_TEST_DIR) + "/Stage/render/fixtures/" + name;
    }

    stage::OffscreenContext* context_ = nullptr;
    std::unique_ptr<stage::Renderer> renderer_;
};

/// Each channel of the pixel at `x` from the left, `y` from the top within `tolerance` of `expected`.
inline ::testing::AssertionResult pixelNear(const stage::Image& image, int x, int y, stage::Color4B expected,
                                            int tolerance = 1) {
    const stage::Color4B actual = image.pixelAt(x, y);
    const int channels[4][2] = {
        {actual.r, expected.r}, {actual.g, expected.g}, {actual.b, expected.b}, {actual.a, expected.a}};
    for (const auto& channel : channels) {
        if (std::abs(channel[0] - channel[1]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << int(actual.r) << ", " << int(actual.g)
                   << ", " << int(actual.b) << ", " << int(actual.a) << "), expected (" << int(expected.r)
                   << ", " << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}
