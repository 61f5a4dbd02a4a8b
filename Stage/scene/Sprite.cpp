#include "Stage/scene/Sprite.h"

#include <utility>

#include "Stage/render/DrawList.h"
#include "Stage/render/TextureCache.h"

namespace stage {

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::init(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    return texture != nullptr && init(texture);
}

bool Sprite::init(Texture2D* texture) {
    // Not the virtual init(): a subclass's own set-up must not run in the middle of this one.
    if (texture == nullptr || !Sprite::init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    if (texture == nullptr) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // The board re-dresses its cells with pictures of one size, mostly with the one they show: the
    // handle changes (when it does), and the rect and the content size only when they differ.
    if (texture != _texture.get()) _texture = texture;
    const Rect whole = texture ? Rect(Vec2::zero(), texture->getContentSize()) : Rect::zero();
    if (_textureRect == whole && getContentSize() == whole.size) return;
    setTextureRect(whole);
}

void Sprite::setTextureRect(const Rect& rect) {
    _textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (!_texture || opacity == 0) return;

    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    TexCoordBox texCoords{_textureRect.getMinX() / width, _textureRect.getMaxX() / width,
                          _textureRect.getMinY() / height, _textureRect.getMaxY() / height};
    if (_flippedX) std::swap(texCoords.left, texCoords.right);
    if (_flippedY) std::swap(texCoords.top, texCoords.bottom);
    list.addBox(_texture.get(), getShaderProgram(), BlendMode::Premultiplied, nodeToWorld, getContentSize(),
                premultipliedColor(Color4B(getDisplayedColor(), opacity)), texCoords);
}

}  // namespace stage
