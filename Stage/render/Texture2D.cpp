/*
 * Turns decoded pictures into GL textures as late as possible: a texture starts as a size plus CPU
 * pixels, and the first glName call makes the GL object, uploads and frees the pixels. Pictures
 * can also share a page, whose packer hands out rectangles; such a picture owns no GL name and
 * asks its page for one. The page's _glName decides where new pictures go: into its pixels while
 * it is zero, into pending writes afterwards. Those wait for the page's next glName call, which
 * needs a current context.
 */
#include "Stage/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cassert>

#include "Stage/render/PictureHeader.h"

namespace stage {
namespace {

// A function-local static is initialised on first use, so the limit can be read from other files'
// static initialisers too. Relaxed order is enough because no other data is published along with
// the number.
std::atomic<int>& limit() {
    static std::atomic<int> side{Texture2D::kFixedMaxSide};
    return side;
}

bool everyPixelOpaque(const std::vector<uint8_t>& pixels) {
    // Alpha is the fourth byte of each pixel, so this looks at indices 3, 7, 11 and so on. An
    // empty vector gives true, which is why glName tests for emptiness first.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
        if (pixels[alpha] != 255) return false;
    }
    return true;
}

}  // namespace

int Texture2D::maxSide() {
    return limit().load(std::memory_order_relaxed);
}

bool Texture2D::fits(int width, int height) {
    const int side = maxSide();
    return width >= 1 && height >= 1 && width <= side && height <= side;
}

void Texture2D::setMaxSide(int side) {
    assert(side >= 1 && "a texture side limit of at least one pixel");
    limit().store(side, std::memory_order_relaxed);
}

void Texture2D::adoptGlMaxSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // No context, no answer: keep the fixed limit.
    if (side > 0) setMaxSide(std::min<int>(side, PictureHeader::kMaxSide));
}

Texture2D* Texture2D::create(Image image) {
    auto* texture = new Texture2D(std::move(image));
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createInPage(Texture2D* page, const Image& image, int border) {
    assert(page && page->_space && "pictures go into a page made by createPage");
    assert(!image.empty() && border >= 0 && "a picture of at least one pixel and a border of none or more");
    // The room includes the border on both sides: a 30x20 picture with a border of 2 takes 34x24.
    const std::optional<ShelfPacker::Area> area =
        page->_space->take(image.width + 2 * border, image.height + 2 * border);
    if (!area) return nullptr;
    page->writePixels(image, area->x + border, area->y + border, border);
    auto* texture = new Texture2D(page, *area, border);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createPage(int width, int height) {
    // The cast comes before the multiplication so that the byte count is computed in size_t, not
    // int.
    auto* page = create(Image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)});
    // Having a packer is what makes a texture a page: createInPage requires it, and glName never
    // calls such a texture opaque.
    page->_space = std::make_unique<ShelfPacker>(width, height);
    return page;
}

Texture2D* Texture2D::createTarget(int width, int height) {
    assert(fits(width, height) && "a render target's side must lie within Texture2D::maxSide()");
    auto* target = new Texture2D(width, height);
    target->autorelease();
    return target;
}

Texture2D::Texture2D(int width, int height) : _width(width), _height(height), _isTarget(true) {}

Texture2D* Texture2D::createWithoutPixels(int width, int height) {
    assert(width > 0 && height > 0 && "a texture of at least one pixel");
    auto* texture = new Texture2D(width, height);
    // The constructor used here also marks the texture as a target, so this flag alone tells the
    // two apart; glName asserts on it.
    texture->_keepsNoPixels = true;
    texture->autorelease();
    return texture;
}

// Works back from the packed room to the picture inside its border. In a page 256 wide, a room at
// x 10 of width 34 with border 1 gives width 32, _pageU0 11/256 and _pageUScale 32/256, so u = 1
// maps to 43/256.
Texture2D::Texture2D(Texture2D* page, const ShelfPacker::Area& area, int border)
    : _width(area.width - 2 * border), _height(area.height - 2 * border), _page(page), _area(area) {
    const int x = area.x + border, y = area.y + border;
    _pageU0 = static_cast<float>(x) / static_cast<float>(page->_width);
    _pageV0 = static_cast<float>(y) / static_cast<float>(page->_height);
    _pageUScale = static_cast<float>(_width) / static_cast<float>(page->_width);
    _pageVScale = static_cast<float>(_height) / static_cast<float>(page->_height);
}

void Texture2D::writePixels(const Image& image, int x, int y, int border) {
    assert(x - border >= 0 && y - border >= 0 && x + image.width + border <= _width &&
           y + image.height + border <= _height && "the bordered picture must lie inside the page");
    const ShelfPacker::Area written{x - border, y - border, image.width + 2 * border,
                                    image.height + 2 * border};
    uint8_t* first = nullptr;
    size_t rowStride = 0;
    if (_glName == 0) {
        first = &_pixels[(static_cast<size_t>(written.y) * _width + written.x) * 4];
        rowStride = static_cast<size_t>(_width) * 4;
    } else {
        const auto inside = [](const ShelfPacker::Area& a, const ShelfPacker::Area& b) {
            return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width &&
                   a.y + a.height <= b.y + b.height;
        };
        // Room given back can be taken again before the page is drawn, so earlier writes lying
        // wholly under this one are dropped. One that is only partly covered stays, as its other
        // pixels may still be needed.
        std::erase_if(_pendingWrites,
                      [&](const PendingWrite& earlier) { return inside(earlier.area, written); });
        _pendingWrites.push_back(
            {written, std::vector<uint8_t>(static_cast<size_t>(written.width) * written.height * 4)});
        // Taken after the push, since growing the vector may move its elements.
        first = _pendingWrites.back().pixels.data();
        rowStride = static_cast<size_t>(written.width) * 4;
    }
    for (int row = 0; row < written.height; ++row) {
        // Clamping makes the frame: with border 1 and a height of 3, rows 0 to 4 read picture rows
        // 0, 0, 1, 2, 2. Columns work the same way, so corners repeat the corner pixel.
        const int from = std::clamp(row - border, 0, image.height - 1);
        uint8_t* target = first + row * rowStride;
        for (int column = 0; column < written.width; ++column) {
            const uint8_t* source = &image.pixels[(static_cast<size_t>(from) * image.width +
                                                   std::clamp(column - border, 0, image.width - 1)) *
                                                  4];
            std::copy(source, source + 4, target + static_cast<size_t>(column) * 4);
        }
    }
}

Texture2D::Texture2D(Image image)
    : _width(image.width), _height(image.height), _pixels(std::move(image.pixels)) {
    assert(!image.empty() && "a texture needs a picture of at least one pixel");
    assert(_pixels.size() == static_cast<size_t>(_width) * _height * 4 &&
           "the picture's pixels do not match its size");
}

Texture2D::~Texture2D() {
    // The reference to the page is released only after this body, so its packer still exists here.
    if (_page) _page->_space->giveBack(_area);
    if (_glName != 0) {
        const GLuint name = _glName;
        glDeleteTextures(1, &name);
    }
}

unsigned Texture2D::glName() const {
    assert(!_keepsNoPixels &&
           "this texture kept no pixels (TextureCache::setKeepsPixels(false)): keep them in runs that draw");
    if (_page) return _page->glName();
    if (_glName != 0 && !_pendingWrites.empty()) {
        // glTexSubImage2D writes into whichever texture is bound, so the page must be bound before
        // the upload.
        glBindTexture(GL_TEXTURE_2D, _glName);
        uploadPendingWrites();
    }
    if (_glName != 0) return _glName;
    GLuint name = 0;
    glGenTextures(1, &name);
    // No current context: keep the pixels for a later try.
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures of any size and no mipmaps: what GL ES 2 allows for sizes that are not powers of two.
    // A render target is shown texel for pixel, where the nearest texel is what filtering would
    // give, for less work per pixel.
    const GLint filter = _isTarget ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A render target's texture has no pixels: its storage starts undefined and is drawn into.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pixels.empty() ? nullptr : _pixels.data());
    _glName = name;
    // Looked at once, before the pixels go: a page takes pictures of any kind later.
    _opaque = !_space && !_pixels.empty() && everyPixelOpaque(_pixels);
    // Swapping with an empty vector releases the memory, where clear would keep the capacity.
    std::vector<uint8_t>().swap(_pixels);
    return _glName;
}

void Texture2D::uploadPendingWrites() const {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Oldest first matters where writes partly overlap: the newer pixels must land last.
    for (const PendingWrite& write : _pendingWrites) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, write.area.x, write.area.y, write.area.width, write.area.height,
                        GL_RGBA, GL_UNSIGNED_BYTE, write.pixels.data());
    }
    std::vector<PendingWrite>().swap(_pendingWrites);
}

}  // namespace stage
