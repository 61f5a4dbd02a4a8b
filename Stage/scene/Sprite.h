#pragma once

#include <string>

#include "Stage/base/RefPtr.h"
#include "Stage/render/Texture2D.h"
#include "Stage/scene/Node.h"

namespace stage {

struct TexCoordBox;
struct Color4B;

/// A node that draws a picture, or a part of one, over its content box: tinted by its displayed
/// colour, faded by its displayed opacity, optionally mirrored.
///
/// Sprites turn and scale about their centre: the anchor point starts at (0.5, 0.5). Setting a
/// picture or a texture rect makes the content size the rect's size (one picture pixel is one
/// design point). A sprite without a picture draws nothing.
class Sprite : public Node {
public:
    /// A sprite without a picture.
    static Sprite* create() { return createObject<Sprite>(); }
    /// A sprite showing the whole picture of `file` (through the texture cache), or nullptr when the
    /// file cannot be loaded (the cache logs it).
    static Sprite* create(const std::string& file) { return createObject<Sprite>(file); }
    /// A sprite showing the whole of `texture` (retained); nullptr for a null texture.
    static Sprite* createWithTexture(Texture2D* texture) { return createObject<Sprite>(texture); }

    bool init() override;
    bool init(const std::string& file);
    bool init(Texture2D* texture);

    /// Shows the whole picture of `file`. When it cannot be loaded, returns false and keeps the
    /// picture shown before.
    bool setTexture(const std::string& file);
    /// Shows the whole of `texture` (retained), or nothing for nullptr.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }

    /// The part of the picture shown, in picture pixels from its top-left corner; also becomes the
    /// content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _textureRect; }

    /// Mirrors the picture left to right (X) or top to bottom (Y) inside the content box.
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }

    /// Leaves `hole` (the node's space) out of the picture, outwards to whole pixels of the frame as
    /// `CachedLayer` snaps its picture: an opaque cache over the same area then shows there instead,
    /// and no pixel is drawn twice. Only while the sprite is not turned (a turned one draws whole);
    /// an empty rectangle draws the whole picture again.
    void setHole(const Rect& hole) { _hole = hole; }
    const Rect& getHole() const { return _hole; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    /// The picture but for the hole: up to four strips around it.
    void drawAroundHole(DrawList& list, const AffineTransform& nodeToWorld, const TexCoordBox& texCoords,
                        const Color4B& color);
    RefPtr<Texture2D> _texture;
    Rect _textureRect;
    bool _flippedX = false;
    bool _flippedY = false;
    Rect _hole;
};

}  // namespace stage
