#include "Stage/render/PicturePages.h"

namespace stage {

Texture2D* PicturePages::add(const Image& image) {
    const int width = image.width + 2 * kBorder;
    const int height = image.height + 2 * kBorder;
    if (image.empty() || image.width > kMaxWidth || image.height > kMaxHeight) return nullptr;
    // A device whose textures cannot hold a page keeps every picture on its own.
    if (!Texture2D::fits(kPageSize, kPageSize)) return nullptr;

    // Shelves: left to right, then a new shelf below the tallest picture of this one.
    if (_page && _shelfX + width > kPageSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (!_page || _shelfY + height > kPageSize) {
        _page = Texture2D::createPage(kPageSize, kPageSize);
        _shelfX = 0;
        _shelfY = 0;
        _shelfHeight = 0;
    }
    const int x = _shelfX + kBorder;
    const int y = _shelfY + kBorder;
    _page->writePixels(image, x, y, kBorder);
    _shelfX += width;
    if (height > _shelfHeight) _shelfHeight = height;
    return Texture2D::createInPage(_page.get(), x, y, image.width, image.height);
}

void PicturePages::closePage() {
    _page = nullptr;
}

}  // namespace stage
