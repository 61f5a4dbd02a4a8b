#pragma once

#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/render/Image.h"
#include "Stage/render/Texture2D.h"

namespace stage {

/// Packs small pictures into shared pages, so that sprites and texts showing different pictures (a
/// board's cells and their decorations, the score beside them) still draw as one batch. Each picture
/// keeps a texture of its own size (`Texture2D::isInPage`); the draw list maps its texture
/// coordinates into the page. Every picture is framed by a copy of its own edge pixels, so linear
/// filtering at its border samples what clamping to its edge would, and never a neighbour.
///
/// A picture's room in its page is free again once its texture is destroyed (a text that changed,
/// a label that went), and the next picture of a fitting size takes it, so pictures that come and go
/// keep the pages they need, not more. A page gives its CPU copy (4 MB) back once it is on the GPU;
/// pictures put in after that still join it: each waits on the CPU side, framed, until the page's
/// next draw sends its rectangle. Main thread only.
class PicturePages {
public:
    /// Pages are square, this many pixels on a side (what every GL ES 2 device samples).
    static constexpr int kPageSize = 1024;
    /// Edge pixels repeated around each picture.
    static constexpr int kBorder = 2;
    /// Largest picture packed; larger ones keep a texture of their own.
    static constexpr int kMaxWidth = 512;
    static constexpr int kMaxHeight = 256;

    /// The pages the app's pictures and texts share (the texture cache's and the text blocks').
    static PicturePages& shared();

    /// A texture for `image` in the first page with room, or a new page (autoreleased; it holds its
    /// page), or nullptr when the picture is too large to pack or a page would not fit
    /// `Texture2D::maxSide()`. Pages left without pictures are let go then, but for the one used.
    Texture2D* add(const Image& image);
    /// Lets go of every page: the next picture starts a new one (the old ones live while their
    /// pictures do). For a GL context that is about to go.
    void closePages();
    /// The pages held now.
    size_t pageCount() const { return _pages.size(); }

private:
    std::vector<RefPtr<Texture2D>> _pages;
};

}  // namespace stage
