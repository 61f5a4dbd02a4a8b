/*
 * Draws a picture as one textured box, or as strips around a hole. Setting a texture or rect also
 * sets the content size, and draw turns the rect into texture coordinates before choosing between
 * the two ways. The hole path works in world space, where the hole can be snapped to whole target
 * pixels, and maps each corner back to the node for its texture coordinates.
 */
#include "Stage/scene/Sprite.h"

#include <algorithm>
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
    // Both are compared because setTextureRect or setContentSize may have changed them since. A
    // null texture gives an empty rect and so a zero content size.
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
    // Pixels become fractions of the picture: x 16 to 48 in a picture 64 wide gives 0.25 to 0.75.
    // Mirroring only swaps the two ends.
    TexCoordBox texCoords{_textureRect.getMinX() / width, _textureRect.getMaxX() / width,
                          _textureRect.getMinY() / height, _textureRect.getMaxY() / height};
    if (_flippedX) std::swap(texCoords.left, texCoords.right);
    if (_flippedY) std::swap(texCoords.top, texCoords.bottom);
    const Color4B color = premultipliedColor(Color4B(getDisplayedColor(), opacity));
    const bool upright = nodeToWorld.b == 0.0f && nodeToWorld.c == 0.0f;
    // The strips are axis-aligned in world space, so they fit only a node without rotation, and
    // snapping the hole needs the target's pixels.
    if (_hole.size.width <= 0 || _hole.size.height <= 0 || !upright || !list.hasTargetPixels()) {
        list.addBox(_texture.get(), getShaderProgram(), BlendMode::Premultiplied, nodeToWorld,
                    getContentSize(), color, texCoords);
        return;
    }
    drawAroundHole(list, nodeToWorld, texCoords, color);
}

void Sprite::drawAroundHole(DrawList& list, const AffineTransform& nodeToWorld, const TexCoordBox& texCoords,
                            const Color4B& color) {
    const Rect whole = nodeToWorld.apply(Rect(Vec2::zero(), getContentSize()));
    const Rect hole = list.areaOf(list.pixelsCovering(nodeToWorld.apply(_hole)));
    const float x0 = whole.getMinX(), x3 = whole.getMaxX(), y0 = whole.getMinY(), y3 = whole.getMaxY();
    // Clamping x2 from x1 upwards keeps the edges in order even for a hole outside the box: with a
    // box from 0 to 100 and a hole from 120 to 150, both become 100 and the left strip spans the
    // full width.
    const float x1 = std::clamp(hole.getMinX(), x0, x3), x2 = std::clamp(hole.getMaxX(), x1, x3);
    const float y1 = std::clamp(hole.getMinY(), y0, y3), y2 = std::clamp(hole.getMaxY(), y1, y3);
    // A world point's texture coordinates, through the node's own space (a mirrored node runs
    // backwards there).
    const AffineTransform worldToNode = nodeToWorld.inverted();
    const Size& size = getContentSize();
    const auto corner = [&](float x, float y) {
        const Vec2 local = worldToNode.apply(Vec2(x, y));
        const float u = texCoords.left + (texCoords.right - texCoords.left) * (local.x / size.width);
        const float v = texCoords.bottom + (texCoords.top - texCoords.bottom) * (local.y / size.height);
        return Vertex{x, y, color.r, color.g, color.b, color.a, u, v};
    };
    const auto strip = [&](float left, float bottom, float right, float top) {
        // A hole touching an edge leaves an empty strip there.
        if (right <= left || top <= bottom) return;
        const Vertex corners[4] = {corner(left, bottom), corner(right, bottom), corner(right, top),
                                   corner(left, top)};
        list.addQuad(_texture.get(), getShaderProgram(), BlendMode::Premultiplied, corners);
    };
    // The bottom and top strips take the full width, the side ones only the hole's height, so no
    // area is blended twice.
    strip(x0, y0, x3, y1);
    strip(x0, y1, x1, y2);
    strip(x2, y1, x3, y2);
    strip(x0, y2, x3, y3);
}

}  // namespace stage
