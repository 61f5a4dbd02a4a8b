#include "Stage/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cassert>

#include "Stage/render/PictureHeader.h"

namespace stage {
namespace {

std::atomic<int>& limit() {
    static std::atomic<int> side{Texture2D::kFixedMaxSide};
    return side;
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

Texture2D* Texture2D::createInPage(Texture2D* page, int x, int y, int width, int height) {
    auto* texture = new Texture2D(page, x, y, width, height);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createPage(int width, int height) {
    auto* page = create(Image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)});
    page->_isPage = true;
    return page;
}

Texture2D::Texture2D(Texture2D* page, int x, int y, int width, int height)
    : _width(width), _height(height), _page(page) {
    assert(page && !page->isInPage() && "a picture's page must be a texture of its own");
    assert(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= page->_width &&
           y + height <= page->_height && "the picture must lie inside its page");
    _pageU0 = static_cast<float>(x) / static_cast<float>(page->_width);
    _pageV0 = static_cast<float>(y) / static_cast<float>(page->_height);
    _pageUScale = static_cast<float>(width) / static_cast<float>(page->_width);
    _pageVScale = static_cast<float>(height) / static_cast<float>(page->_height);
}

void Texture2D::writePixels(const Image& image, int x, int y, int border) {
    assert(!isInPage() && hasPixels() && "write pixels into a page, or into a texture before it is drawn");
    assert(x - border >= 0 && y - border >= 0 && x + image.width + border <= _width &&
           y + image.height + border <= _height && "the bordered picture must lie inside the texture");
    for (int row = -border; row < image.height + border; ++row) {
        const int from = std::clamp(row, 0, image.height - 1);
        for (int column = -border; column < image.width + border; ++column) {
            const uint8_t* source =
                &image.pixels[(static_cast<size_t>(from) * image.width + std::clamp(column, 0, image.width - 1)) * 4];
            uint8_t* target = &_pixels[(static_cast<size_t>(y + row) * _width + (x + column)) * 4];
            std::copy(source, source + 4, target);
        }
    }
    if (_glName == 0) return;
    const int top = y - border, bottom = y + image.height + border;
    if (_staleTop >= _staleBottom) {
        _staleTop = top;
        _staleBottom = bottom;
    } else {
        _staleTop = std::min(_staleTop, top);
        _staleBottom = std::max(_staleBottom, bottom);
    }
}

Texture2D::Texture2D(Image image)
    : _width(image.width), _height(image.height), _pixels(std::move(image.pixels)) {
    assert(!image.empty() && "a texture needs a picture of at least one pixel");
    assert(_pixels.size() == static_cast<size_t>(_width) * _height * 4 &&
           "the picture's pixels do not match its size");
}

Texture2D::~Texture2D() {
    if (_glName != 0) {
        const GLuint name = _glName;
        glDeleteTextures(1, &name);
    }
}

unsigned Texture2D::glName() const {
    if (_page) return _page->glName();
    if (_glName != 0 && _staleTop < _staleBottom) {
        // Whole rows: one contiguous run of the page's pixels.
        glBindTexture(GL_TEXTURE_2D, _glName);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _staleTop, _width, _staleBottom - _staleTop, GL_RGBA, GL_UNSIGNED_BYTE,
                        &_pixels[static_cast<size_t>(_staleTop) * _width * 4]);
        _staleTop = _staleBottom = 0;
    }
    if (_glName != 0) return _glName;
    GLuint name = 0;
    glGenTextures(1, &name);
    // No current context: keep the pixels for a later try.
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures of any size and no mipmaps: what GL ES 2 allows for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    _glName = name;
    if (!_isPage) std::vector<uint8_t>().swap(_pixels);
    return _glName;
}

}  // namespace stage
