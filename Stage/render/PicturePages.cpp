/*
 * Places a small picture in the first shared page that accepts it, opening a page when none does,
 * and returns nullptr when the caller has to give the picture a texture of its own.
 */
#include "Stage/render/PicturePages.h"

#include <algorithm>

namespace stage {

PicturePages& PicturePages::shared() {
    static PicturePages pages;
    return pages;
}

Texture2D* PicturePages::add(const Image& image) {
    if (image.empty() || image.width > kMaxWidth || image.height > kMaxHeight) return nullptr;
    // A device whose textures cannot hold a page keeps every picture on its own.
    if (!Texture2D::fits(kPageSize, kPageSize)) return nullptr;

    Texture2D* picture = nullptr;
    for (const RefPtr<Texture2D>& page : _pages) {
        if ((picture = Texture2D::createInPage(page.get(), image, kBorder))) break;
    }
    if (!picture) {
        _pages.emplace_back(Texture2D::createPage(kPageSize, kPageSize));
        picture = Texture2D::createInPage(_pages.back().get(), image, kBorder);
    }
    // Done last, so a page that was empty before this call could still take the picture.
    std::erase_if(_pages, [&](const RefPtr<Texture2D>& page) { return page->pictureCount() == 0; });
    return picture;
}

void PicturePages::closePages() {
    _pages.clear();
}

}  // namespace stage
