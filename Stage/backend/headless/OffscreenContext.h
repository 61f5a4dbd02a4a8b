#pragma once

#include <string>

#include "Stage/render/Image.h"

namespace stage {

/// The process's one off-screen GL ES 2 context: Mesa's surfaceless EGL platform with its software
/// rasteriser (llvmpipe), drawing into a framebuffer object instead of a window. It is made on
/// first use and kept until the process ends, so textures and programs uploaded once stay valid
/// across frames, backends and tests, and runs that never render never make it. Main thread only.
class OffscreenContext {
public:
    /// The context, current on this thread; nullptr when EGL or GL ES 2 is unavailable (logged the
    /// first time).
    static OffscreenContext* acquire();

    /// Sizes the framebuffer to `width` x `height` pixels (both at least 1) and binds it for drawing.
    /// False, with one log line, when the driver refuses it.
    bool bindFramebuffer(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }

    /// Waits until everything asked of GL so far is drawn (benchmarks time frames with it).
    void finish() const;

    /// What the framebuffer holds now, rows from the top (the order picture files use).
    Image readPixels() const;

    /// The driver's name for the rasteriser ("llvmpipe ...").
    const std::string& rendererName() const { return _rendererName; }

    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

private:
    OffscreenContext() = default;
    bool create();

    void* _display = nullptr;
    void* _context = nullptr;
    unsigned _framebuffer = 0;
    unsigned _colorTexture = 0;
    int _width = 0;
    int _height = 0;
    std::string _rendererName;
};

}  // namespace stage
