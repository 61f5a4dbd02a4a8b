/*
 * Draws a whole frame into the bound framebuffer and reads pixels back from it. Each draw refills
 * the same list from the engine's scene, then hands it to a renderer created on first use and kept
 * until `releaseGpu`. The GL calls act on whichever context and framebuffer are current.
 */
#include "Stage/render/FrameRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cassert>

#include "Stage/core/Engine.h"
#include "Stage/render/Renderer.h"

namespace stage {

FrameRenderer::FrameRenderer() = default;
// Out of line for the renderer's complete type.
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::draw(const FrameTarget& target) {
    assert(target.width > 0 && target.height > 0 && "FrameRenderer::draw needs a target with a size");
    if (!_renderer) _renderer = std::make_unique<Renderer>();
    _drawList.clear();
    // Set anew each frame, because clearing the list keeps the previous scale and target.
    _drawList.setPointsPerPixel(target.pointsPerPixel);
    _drawList.setTargetPixels(target.area, target.width, target.height);
    Engine::instance().drawScene(_drawList);

    const bool clipped = target.clip.width > 0 && target.clip.height > 0;
    if (clipped) {
        // The bars first, over the whole framebuffer; the scissor then keeps whatever lies beyond
        // the clip out of them.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, target.width, target.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(target.clip.x, target.clip.y, target.clip.width, target.clip.height);
    }
    // An empty box tells the renderer there is no clip.
    _renderer->render(_drawList, target.area, target.width, target.height, clipped ? target.clip : PixelBox{});
    // The scissor test is context state and would go on cropping later clears and draws.
    if (clipped) glDisable(GL_SCISSOR_TEST);
}

Image FrameRenderer::readPixels(const PixelBox& box) {
    Image image;
    // A box without a size gives an empty image and makes no GL call.
    if (box.width <= 0 || box.height <= 0) return image;
    image.width = box.width;
    image.height = box.height;
    image.pixels.resize(static_cast<size_t>(box.width) * box.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(box.x, box.y, box.width, box.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL counts rows from the bottom, pictures from the top.
    const size_t rowBytes = static_cast<size_t>(box.width) * 4;
    // Swaps rows from both ends inwards, in place. With 5 rows, 0 trades with 4 and 1 with 3,
    // while row 2 stays.
    for (int top = 0, bottom = box.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(image.pixels.begin() + top * rowBytes, image.pixels.begin() + (top + 1) * rowBytes,
                         image.pixels.begin() + bottom * rowBytes);
    }
    return image;
}

unsigned FrameRenderer::drawCallCount() const {
    // Also 0 after `releaseGpu`, until the next draw.
    return _renderer ? _renderer->drawCallCount() : 0;
}

void FrameRenderer::releaseGpu() {
    _renderer.reset();
}

}  // namespace stage
