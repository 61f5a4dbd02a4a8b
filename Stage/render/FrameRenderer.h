#pragma once

#include <memory>

#include "Stage/math/Rect.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/Image.h"
#include "Stage/render/PixelBox.h"

namespace stage {

class Renderer;

/// Where a frame goes: the bound framebuffer of `width` x `height` pixels, onto which the
/// design-point rectangle `area` is mapped whole.
struct FrameTarget {
    int width = 0;
    int height = 0;
    Rect area;
    /// Design points per framebuffer pixel, so that line widths stay in pixels.
    float pointsPerPixel = 1.0f;
    /// When it has a size, only these pixels show the frame; the rest of the framebuffer is
    /// cleared to black (the desktop's letterbox bars).
    PixelBox clip;
};

/// The engine's frame, drawn the same way for every backend: the draw list built from the running
/// scene (and the fade over it during a scene change), rendered by the shared renderer into the
/// bound framebuffer, and read back on request. A backend makes its context and framebuffer
/// current before each call, then only presents or saves.
///
/// The renderer is made at the first draw, in the context current then; `releaseGpu` drops it
/// while that context still exists. Main thread only.
class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    /// Builds the frame's draw list and renders it into `target` (both sides positive).
    void draw(const FrameTarget& target);
    /// The pixels of `box` of the bound framebuffer, rows from the top, as pictures count them.
    static Image readPixels(const PixelBox& box);

    /// The list the last frame was drawn from.
    const DrawList& drawList() const { return _drawList; }
    /// Draw calls of the last frame; 0 before the first.
    unsigned drawCallCount() const;
    /// Lets the renderer's programs and buffers go (the next draw makes new ones).
    void releaseGpu();

private:
    DrawList _drawList;
    std::unique_ptr<Renderer> _renderer;
};

}  // namespace stage
