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
    std::vector<uint8_t>().swap(_pixels);
    return _glName;
}

}  // namespace stage
