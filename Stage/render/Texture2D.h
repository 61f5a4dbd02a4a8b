#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Stage/base/Ref.h"
#include "Stage/base/RefPtr.h"
#include "Stage/math/Size.h"
#include "Stage/render/Image.h"
#include "Stage/render/ShelfPacker.h"

namespace stage {

/// A picture that sprites draw. It keeps its size on the CPU side, and its pixels until the renderer
/// first draws it and uploads them to the GPU, so runs that never render need no GL context.
///
/// Colours are premultiplied by alpha (see `Image`). One picture pixel is one design point.
class Texture2D : public Ref {
public:
    /// A texture over a non-empty picture; autoreleased (the caller owns nothing).
    static Texture2D* create(Image image);
    /// `image` copied into free room of `page` (retained), framed by `border` copies of its edge
    /// pixels; the page's GL texture draws it. Autoreleased; nullptr when the page has no room left.
    /// The room is the page's again when this texture is destroyed. `PicturePages` makes these.
    static Texture2D* createInPage(Texture2D* page, const Image& image, int border);
    /// A transparent page of `width` x `height` pixels; autoreleased. Its CPU copy goes once it is
    /// uploaded; pictures put into it later wait on the CPU side, each framed on its own, and go to
    /// the GPU on its next draw (only the rectangles they changed, in the order written).
    static Texture2D* createPage(int width, int height);
    /// An empty `width` x `height` picture (both 1..maxSide()) that a `RenderTarget` draws into: it
    /// holds no pixels, its GL storage is made, uninitialised, on the first `glName`, and it is
    /// sampled without filtering (it is shown texel for pixel); autoreleased.
    static Texture2D* createTarget(int width, int height);
    /// A texture of `width` x `height` pixels (both positive) that keeps none, for runs that never
    /// draw: it has a size for the layout and nothing to upload. Autoreleased.
    static Texture2D* createWithoutPixels(int width, int height);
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

    /// True until the pixels have gone to the GPU (a picture in a page: the page's).
    bool hasPixels() const { return _page ? _page->hasPixels() : !_pixels.empty(); }
    bool isUploaded() const { return _page ? _page->isUploaded() : _glName != 0; }

    /// True for a picture in a shared page: the page's GL texture draws it, and its texture
    /// coordinates map into the page's through `pageU` / `pageV`.
    bool isInPage() const { return _page.get() != nullptr; }
    /// The texture whose GL name draws this picture: its page, or itself.
    const Texture2D* drawnTexture() const { return _page ? _page.get() : this; }
    /// A texture coordinate of this picture (0..1) as one of the texture that draws it.
    float pageU(float u) const { return _pageU0 + u * _pageUScale; }
    float pageV(float v) const { return _pageV0 + v * _pageVScale; }
    /// For a page: how many pictures lie in it now (0 for any other texture).
    int pictureCount() const { return _space ? _space->takenCount() : 0; }

    /// Whether every pixel is opaque (alpha 255), as found when the pixels went to the GPU: false
    /// before, and for a page, a picture in one and a render target. The renderer draws such a
    /// picture without blending where its colours are opaque too.
    bool isOpaque() const { return _opaque; }

    /// The GL texture name (a picture in a page: the page's), uploading the pixels on the first call
    /// and freeing the CPU copy then (a page keeps it, and uploads the rectangles written since).
    /// For the renderer only: needs its GL context current.
    unsigned glName() const;

private:
    explicit Texture2D(Image image);
    Texture2D(int width, int height);
    Texture2D(Texture2D* page, const ShelfPacker::Area& area, int border);
    /// Copies `image` into this page with its top-left at (`x`, `y`), framed by `border` copies of
    /// its edge pixels; everything must lie inside. Before the upload into the page's pixels, after
    /// it into a write of its own for the next draw.
    void writePixels(const Image& image, int x, int y, int border);
    /// Sends the writes made since the upload to the bound GL texture, oldest first, and frees them.
    void uploadPendingWrites() const;

    int _width;
    int _height;
    // Uploading is a cache of the same picture on the GPU, so it may happen through a const texture.
    mutable std::vector<uint8_t> _pixels;
    mutable unsigned _glName = 0;
    RefPtr<Texture2D> _page;
    bool _keepsNoPixels = false;
    /// A picture in a page: the room it takes there, its border included.
    ShelfPacker::Area _area;
    /// A page: its free room. Null for any other texture.
    std::unique_ptr<ShelfPacker> _space;
    /// Made by `createTarget`: no pixels, sampled texel for pixel.
    bool _isTarget = false;
    mutable bool _opaque = false;
    /// A page: a picture written since its upload, framed, its rows end to end (GL ES 2 uploads no
    /// part of a wider row).
    struct PendingWrite {
        ShelfPacker::Area area;
        std::vector<uint8_t> pixels;
    };
    /// A page: the writes since its upload, oldest first, none covered by a later one.
    mutable std::vector<PendingWrite> _pendingWrites;
    float _pageU0 = 0, _pageV0 = 0, _pageUScale = 1, _pageVScale = 1;
};

}  // namespace stage
