/*
 * Draws a texture over a box as one quad or as a grid of up to nine. For the grid, each axis is
 * cut by itself into low cap, middle and high cap, and the cuts of both axes are then combined
 * into pieces. The public draw methods reject empty pictures and boxes and premultiply the colour
 * once; the slicing step relies on both. A partial draw narrows the box first, and then cuts a
 * plain picture but lays out a sliced one anew.
 */
#include "Stage/ui/SlicedPicture.h"

#include <algorithm>

#include "Stage/render/TextureCache.h"
#include "Stage/ui/QuadDrawing.h"

namespace stage {
namespace {

/// Where the two cuts of one axis fall: in the box (design points from its low edge) and in the
/// picture (0..1 from its low edge). Caps that do not fit the box shrink in proportion.
struct Cuts {
    float box[4];
    float picture[4];
    /// What the middle piece samples, inside `picture[1]..picture[2]`.
    float middle[2];

    // Pieces 0 and 2 are the caps and sample right up to their cuts; only the stretched piece 1
    // uses the narrower middle range.
    float pictureFrom(int piece) const { return piece == 1 ? middle[0] : picture[piece]; }
    float pictureTo(int piece) const { return piece == 1 ? middle[1] : picture[piece + 1]; }
};

Cuts cutAxis(float boxLength, float pictureLength, float lowCap, float highCap) {
    lowCap = std::clamp(lowCap, 0.0f, pictureLength);
    // The high cap gets at most what the low cap leaves, so the cuts cannot cross: caps of 20 and
    // 20 on a picture of 30 become 20 and 10.
    highCap = std::clamp(highCap, 0.0f, pictureLength - lowCap);
    float lowDrawn = lowCap, highDrawn = highCap;
    if (lowCap + highCap > boxLength && lowCap + highCap > 0) {
        // Caps of 20 and 40 in a box of 30 are drawn 10 and 20 long. The high one takes the
        // remainder, so together they fill the box and the middle gets no room. Only the drawn
        // lengths shrink; the caps still sample their full part of the picture.
        lowDrawn = boxLength * lowCap / (lowCap + highCap);
        highDrawn = boxLength - lowDrawn;
    }
    // The stretched middle samples half a texel inside its cuts, so the smoothing between texels
    // does not bleed the caps' colours into it.
    float middleLow = lowCap, middleHigh = pictureLength - highCap;
    // A picture of 100 with caps 20 and 40 has its middle at 20..60 and samples 20.5..59.5. A side
    // without a cap has no neighbour to bleed in and keeps its full range.
    if (middleHigh - middleLow > 1.0f) {
        if (lowCap > 0) middleLow += 0.5f;
        if (highCap > 0) middleHigh -= 0.5f;
    } else {
        // Taking half off each side of so narrow a middle would leave nothing or turn it round, so
        // its centre is stretched instead: caps of 31 and 31 on 63 sample 31.5.
        middleLow = middleHigh = (middleLow + middleHigh) * 0.5f;
    }
    return {{0, lowDrawn, boxLength - highDrawn, boxLength},
            {0, lowCap / pictureLength, 1 - highCap / pictureLength, 1},
            {middleLow / pictureLength, middleHigh / pictureLength}};
}

}  // namespace

bool SlicedPicture::load(const std::string& file) {
    // The old texture is replaced even when the load fails, so no earlier picture stays visible.
    setTexture(TextureCache::instance().addImage(file));
    return !empty();
}

void SlicedPicture::setTexture(Texture2D* texture) {
    _texture = texture;
}

void SlicedPicture::clear() {
    _texture.reset();
}

Size SlicedPicture::naturalSize() const {
    return _texture ? _texture->getContentSize() : Size::zero();
}

void SlicedPicture::draw(DrawList& list, const ShaderProgram* shader, const AffineTransform& nodeToWorld,
                         const Rect& box, const Color4B& color) const {
    if (!_texture || box.size.width <= 0 || box.size.height <= 0) return;
    // drawSliced expects a colour that is already premultiplied; doing it again there would darken
    // translucent pictures.
    const Color4B vertexColor = premultipliedColor(color);
    if (_sliced) {
        drawSliced(list, shader, nodeToWorld, box, vertexColor);
    } else {
        QuadDrawing::addQuad(list, _texture.get(), shader, BlendMode::Premultiplied, nodeToWorld, box,
                             Rect(0, 0, 1, 1), vertexColor);
    }
}

void SlicedPicture::drawPart(DrawList& list, const ShaderProgram* shader, const AffineTransform& nodeToWorld,
                             const Rect& box, float fraction, bool fromRight, const Color4B& color) const {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float width = box.size.width * fraction;
    // A quarter of a box 200 wide is 50 wide, starting at 0 from the left or at 150 from the
    // right.
    const Rect part(fromRight ? box.getMaxX() - width : box.getMinX(), box.getMinY(), width, box.size.height);
    if (!_texture || width <= 0 || box.size.height <= 0) return;
    const Color4B vertexColor = premultipliedColor(color);
    if (_sliced) {
        drawSliced(list, shader, nodeToWorld, part, vertexColor);
        return;
    }
    // The texture is cut by the same fraction as the box, so the visible part is not squeezed: a
    // quarter from the right samples u from 0.75 to 1.
    const Rect uv(fromRight ? 1 - fraction : 0, 0, fraction, 1);
    QuadDrawing::addQuad(list, _texture.get(), shader, BlendMode::Premultiplied, nodeToWorld, part, uv,
                         vertexColor);
}

void SlicedPicture::drawSliced(DrawList& list, const ShaderProgram* shader,
                               const AffineTransform& nodeToWorld, const Rect& box,
                               const Color4B& vertexColor) const {
    const Size picture = naturalSize();
    const Cuts x = cutAxis(box.size.width, picture.width, _insets.left, _insets.right);
    // Local y runs upwards and the picture's v downwards: the bottom cap is the picture's last rows.
    const Cuts y = cutAxis(box.size.height, picture.height, _insets.bottom, _insets.top);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect local(box.getMinX() + x.box[column], box.getMinY() + y.box[row],
                             x.box[column + 1] - x.box[column], y.box[row + 1] - y.box[row]);
            // Caps of zero and a middle with no room left give pieces without area, which would
            // only add useless quads.
            if (local.size.width <= 0 || local.size.height <= 0) continue;
            // Row 0 is the bottom one. With a bottom cap of 20 in a picture 100 high, it samples v
            // from 0.8 down to 1.
            const float vBottom = 1 - y.pictureFrom(row), vTop = 1 - y.pictureTo(row);
            const float uLeft = x.pictureFrom(column), uRight = x.pictureTo(column);
            const Rect uv(uLeft, vTop, uRight - uLeft, vBottom - vTop);
            QuadDrawing::addQuad(list, _texture.get(), shader, BlendMode::Premultiplied, nodeToWorld, local,
                                 uv, vertexColor);
        }
    }
}

}  // namespace stage
