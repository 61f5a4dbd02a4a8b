#pragma once

#include <cstdint>
#include <vector>

#include "Stage/base/Ref.h"
#include "Stage/math/Size.h"
#include "Stage/render/Image.h"

namespace stage {

/// A picture that sprites draw. It keeps its size on the CPU side, and its pixels until the renderer
/// first draws it and uploads them to the GPU, so runs that never render need no GL context.
///
/// Colours are premultiplied by alpha (see `Image`). One picture pixel is one design point.
class Texture2D : public Ref {
public:
    /// A texture over a non-empty picture; autoreleased (the caller owns nothing).
    static Texture2D* create(Image image);
    ~Texture2D() override;

    /// Headless runs and runs before any GL context: the same limit everywhere, so results do not
    /// hang on the driver.
    static constexpr int kFixedMaxSide = 4096;
    /// The largest side, in pixels, a picture may have to become a texture: `kFixedMaxSide` until
    /// `adoptGlMaxSide` runs. Callers check with `fits` before they decode or draw a picture, so a
    /// huge file or text is refused with one line instead of taking gigabytes. Any thread.
    static int maxSide();
    /// Whether a `width` x `height` picture can become a texture (both 1..maxSide()).
    static bool fits(int width, int height);
    /// Takes the current GL context's largest texture size as the limit (at most
    /// `PictureHeader::kMaxSide`). For a backend that draws on screen, once its context is current.
    static void adoptGlMaxSide();
    /// Sets the limit, for tests of what lies past it; `side` >= 1.
    static void setMaxSide(int side);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    /// The picture's size in design points.
    Size getContentSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }

    /// True until the pixels have gone to the GPU.
    bool hasPixels() const { return !_pixels.empty(); }
    bool isUploaded() const { return _glName != 0; }

    /// The GL texture name, uploading the pixels on the first call and freeing the CPU copy then.
    /// For the renderer only: needs its GL context current.
    unsigned glName() const;

private:
    explicit Texture2D(Image image);

    int _width;
    int _height;
    // Uploading is a cache of the same picture on the GPU, so it may happen through a const texture.
    mutable std::vector<uint8_t> _pixels;
    mutable unsigned _glName = 0;
};

}  // namespace stage
