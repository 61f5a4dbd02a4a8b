#pragma once

#include "Stage/base/RefPtr.h"
#include "Stage/render/Image.h"
#include "Stage/render/Texture2D.h"

namespace stage {

/// Packs small pictures into shared pages as they are loaded, so that sprites showing different
/// pictures (a board's cells and their decorations) still draw as one batch. Each picture keeps a
/// texture of its own size (`Texture2D::isInPage`); the draw list maps its texture coordinates into
/// the page. Every picture is framed by a copy of its own edge pixels, so linear filtering at its
/// border samples what clamping to its edge would, and never a neighbour.
///
/// A page keeps its pixels on the CPU side (4 MB) so that pictures loaded after its upload still
/// join it; their rows go to the GPU on the page's next draw. Main thread only.
class PicturePages {
public:
    /// Pages are square, this many pixels on a side (what every GL ES 2 device samples).
    static constexpr int kPageSize = 1024;
    /// Edge pixels repeated around each picture.
    static constexpr int kBorder = 2;
    /// Largest picture packed; larger ones keep a texture of their own.
    static constexpr int kMaxWidth = 512;
    static constexpr int kMaxHeight = 256;

    /// A texture for `image` in a page (autoreleased, it holds its page), or nullptr when the
    /// picture is too large to pack or a page would not fit `Texture2D::maxSide()`.
    Texture2D* add(const Image& image);
    /// The next picture starts a new page (the old one lives while its pictures do).
    void closePage();

private:
    RefPtr<Texture2D> _page;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
};

}  // namespace stage
