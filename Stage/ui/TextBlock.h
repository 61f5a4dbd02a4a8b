#pragma once

#include <string>
#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/math/AffineTransform.h"
#include "Stage/math/Color4B.h"
#include "Stage/math/Size.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/Texture2D.h"
#include "Stage/ui/TextStyle.h"

namespace stage {

/// A block of UTF-8 text in a TrueType font, laid out in lines and drawn from one texture: what
/// labels, text widgets, button titles and text fields show. A text that fits a shared picture page
/// is drawn from room in one (`PicturePages::shared()`), so texts batch with each other and with the
/// pictures of their page; its room is free again when the text changes or the block goes. A larger
/// text, or one on a device whose textures cannot hold a page, has a texture of its own.
///
/// Lines break at "\n" and, with a wrap width, between words (a word longer than the width
/// breaks between characters, never inside one). The size follows the text at once: the lines
/// are measured when the size, the lines or the texture are first asked for after a change of
/// text, style or content scale, so a text changed every frame that nobody reads (a score
/// counting up in a run that draws nothing) costs no shaping; `measureCount()` counts how often.
/// The texture is made when the block is first drawn after such a change, and only then:
/// `rasterizationCount()` counts how often. Text is rasterised at the
/// font size times the view's content scale factor, so it stays sharp on dense screens. A font
/// size past `FontRasterizer::kMaxPixelSize`, or a text whose pixels would be past
/// `Texture2D::maxSide()`, shows nothing (no texture) after one error line.
/// Main thread only.
class TextBlock {
public:
    /// Each setter is a no-op when the value is unchanged, so nothing is re-made needlessly.
    void setText(const std::string& utf8);
    const std::string& text() const { return _text; }
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return _style; }

    /// Whether the font opens (logged once per font file when it does not).
    bool hasUsableFont() const { return _fontOpens; }
    /// The block's size in design points: the dimensions where they are set, the text's extent
    /// (outline included) where they are 0. Measures the text first if it changed.
    const Size& size() const { return measured().size; }
    /// The lines as laid out, for the wrap width in pixels at the current content scale. Measures
    /// the text first if it changed.
    const std::vector<std::string>& lines() const { return measured().lines; }

    /// Draws the block over the box from `origin` to `origin + size()` of the node's local space,
    /// with `color` (straight alpha: the node's tint and displayed opacity) multiplied in.
    void draw(DrawList& list, const ShaderProgram* shader, const AffineTransform& nodeToWorld,
              const Vec2& origin, const Color4B& color);

    /// Lays the text out again when the view's content scale changed since the last layout; true
    /// when it did (the size may have moved by a rounding).
    bool followContentScale();

    /// How many times the text has been measured (shaped by the font library into lines and widths).
    int measureCount() const { return _measurements; }
    /// How many times the texture has been made.
    int rasterizationCount() const { return _rasterizations; }
    /// The texture as last drawn (made now if the block changed); nullptr for empty text.
    Texture2D* texture();

private:
    /// The text's lines and extent at `_scale`, in pixels, and its size in design points.
    struct Layout {
        int lineHeight = 0;
        std::vector<std::string> lines;
        std::vector<int> lineWidths;
        int widthPixels = 0;
        int heightPixels = 0;
        Size size;
    };

    void checkFont();
    /// Takes a change of text, style or scale: the pixel sizes now, the measure when next read.
    void layout();
    /// The layout, measured now if it is due.
    const Layout& measured() const;
    void rasterize();
    std::vector<std::string> wrapParagraph(const std::string& paragraph, int wrapPixels) const;
    int textWidth(const std::string& utf8) const;

    std::string _text;
    TextStyle _style;
    std::string _fontPath;
    bool _fontChecked = false;
    bool _fontOpens = false;

    // Sizes at `_scale`, in pixels.
    float _scale = 1.0f;
    int _pixelSize = 0;
    int _outlinePixels = 0;
    // Measured on the first read after a change (reads are const, so these are a cache).
    mutable Layout _layout;
    mutable bool _layoutDue = true;
    mutable int _measurements = 0;

    RefPtr<Texture2D> _texture;
    bool _textureStale = true;
    int _rasterizations = 0;
};

}  // namespace stage
