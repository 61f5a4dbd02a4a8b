/*
 * Turns a styled string into one texture and draws it as a single quad. A change of text or style
 * updates the pixel sizes and marks the rest as due. The first read of the measurements then wraps
 * the lines and finds the size, and the first use of the texture paints the lines into an image,
 * placed in a shared page or in a texture of its own. A check made once per font file decides
 * whether there is anything to measure. Asking for the texture also starts over when the content
 * scale has changed.
 */
#include "Stage/ui/TextBlock.h"

#include <algorithm>
#include <cmath>

#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/Image.h"
#include "Stage/render/PicturePages.h"
#include "Stage/ui/FontRasterizer.h"
#include "Stage/ui/QuadDrawing.h"
#include "Stage/ui/Utf8Characters.h"

namespace stage {
namespace {

// Empty parts are kept: two separators in a row give an empty string between them, and an empty
// text gives one empty part. Blank lines and double spaces depend on this.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

/// Saturates, so a size of 1e30 points from a file becomes a huge but defined number of pixels.
int toPixels(float points, float scale) {
    const double pixels = static_cast<double>(points) * scale;
    // The negated test also catches NaN, which has no defined conversion to int. It comes out as
    // the lowest value, which the lower bound of 1 on font and outline sizes then lifts.
    if (!(pixels > -1e9)) return pixels > 0 ? 1000000000 : -1000000000;
    return static_cast<int>(std::lround(std::min(pixels, 1e9)));
}

/// The first characters of `text`, for a log line.
std::string preview(const std::string& text) {
    const std::vector<std::string> characters = Utf8Characters::split(text);
    std::string start;
    // Counts whole characters, not bytes, so the cut does not fall inside a UTF-8 sequence.
    for (size_t i = 0; i < characters.size() && i < 24; ++i) start += characters[i];
    return characters.size() > 24 ? start + "..." : start;
}

float contentScale() {
    return Engine::instance().view().getContentScaleFactor();
}

/// Lays `coverage` of `color` (straight alpha) over `image` (premultiplied) with its top-left
/// corner at (`left`, `top`), clipped to the picture.
void composite(Image& image, const FontRasterizer::Coverage& coverage, int left, int top,
               const Color4B& color) {
    for (int y = 0; y < coverage.height; ++y) {
        const int row = top + y;
        if (row < 0 || row >= image.height) continue;
        for (int x = 0; x < coverage.width; ++x) {
            const int column = left + x;
            if (column < 0 || column >= image.width) continue;
            // Coverage and the colour's own alpha multiply: 128 of 255 covered, in a colour with
            // alpha 128, gives 64.
            const int alpha = coverage.alpha[static_cast<size_t>(y) * coverage.width + x] * color.a / 255;
            if (alpha == 0) continue;
            uint8_t* pixel = &image.pixels[(static_cast<size_t>(row) * image.width + column) * 4];
            const int keep = 255 - alpha;
            const uint8_t source[3] = {color.r, color.g, color.b};
            // The new colour is multiplied by its alpha here, while the old pixel already carries
            // its own and is only scaled by what shows through. Adding 127 rounds to the nearest
            // value.
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uint8_t>((source[c] * alpha + pixel[c] * keep + 127) / 255);
            // Alpha 64 laid over alpha 64 gives 64 + 48 = 112.
            pixel[3] = static_cast<uint8_t>(alpha + (pixel[3] * keep + 127) / 255);
        }
    }
}

}  // namespace

void TextBlock::setText(const std::string& utf8) {
    if (utf8 == _text) return;
    _text = utf8;
    layout();
}

void TextBlock::setStyle(const TextStyle& style) {
    // The second test lets the first style through even when it equals the default one, as its
    // font has not been checked yet.
    if (style == _style && _fontChecked) return;
    // Compared before `_style` is overwritten; afterwards the two names would always match.
    const bool fontChanged = style.fontFile != _style.fontFile || !_fontChecked;
    _style = style;
    if (fontChanged) checkFont();
    layout();
}

// Sets the font's path and whether it opens. The size tried is held within the rasterizer's range,
// so an oversized text does not mark its font as broken; layout reports that case. A change of
// size alone does not come back here.
void TextBlock::checkFont() {
    // Checked once per font file, so a broken font gives one line, not one per change.
    _fontChecked = true;
    _fontOpens = false;
    _fontPath = FileUtils::instance().fullPathForFilename(_style.fontFile);
    // No font name is an ordinary state, not an error, so nothing is logged.
    if (_style.fontFile.empty()) return;
    FontRasterizer* rasterizer = FontRasterizer::installed();
    std::string error;
    if (!rasterizer) {
        STAGE_LOG(LogLevel::Error,
                  "Text: no font rasterizer installed for '%s'; the backend installs one at start",
                  _style.fontFile.c_str());
    } else if (_fontPath.empty()) {
        STAGE_LOG(LogLevel::Error, "Text: font file '%s' is in no search path", _style.fontFile.c_str());
    } else if (!rasterizer->canOpen(
                   _fontPath,
                   std::clamp(toPixels(_style.fontSize, contentScale()), 1, FontRasterizer::kMaxPixelSize),
                   error)) {
        STAGE_LOG(LogLevel::Error, "Text: font file '%s' does not open: %s", _fontPath.c_str(),
                  error.c_str());
    } else {
        _fontOpens = true;
    }
}

// Needs an installed rasterizer; measured() makes sure of one before it wraps or measures lines.
int TextBlock::textWidth(const std::string& utf8) const {
    return FontRasterizer::installed()->textWidth(_fontPath, _pixelSize, utf8);
}

// Fills lines greedily, word by word. With room for five equally wide characters, "abcdefgh i"
// becomes "abcde" and "fgh i": the tail of a broken word stays open for the words after it.
std::vector<std::string> TextBlock::wrapParagraph(const std::string& paragraph, int wrapPixels) const {
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& word : split(paragraph, ' ')) {
        // An empty line takes the word without a space, so spaces at the start of a paragraph are
        // dropped.
        const std::string candidate = current.empty() ? word : current + " " + word;
        if (textWidth(candidate) <= wrapPixels) {
            current = candidate;
            continue;
        }
        // The space where the line breaks is not drawn at either end.
        if (!current.empty()) lines.push_back(current);
        current.clear();
        if (textWidth(word) <= wrapPixels) {
            current = word;
            continue;
        }
        // A word wider than the line: as many characters as fit, at least one per line.
        for (const std::string& character : Utf8Characters::split(word)) {
            // The test for an empty line is what guarantees progress: a character wider than the
            // line is still placed, alone.
            if (!current.empty() && textWidth(current + character) > wrapPixels) {
                lines.push_back(current);
                current.clear();
            }
            current += character;
        }
    }
    // Pushed even when empty, so an empty paragraph still takes up one line.
    lines.push_back(current);
    return lines;
}

// Measures nothing itself. Several changes in a row therefore cost one measurement and one
// painting, made when a result is next asked for.
void TextBlock::layout() {
    _scale = contentScale();
    _pixelSize = std::max(1, toPixels(_style.fontSize, _scale));
    // An outline that is asked for stays visible: 0.2 points at scale 1 would round to 0 pixels
    // and is raised to 1.
    _outlinePixels = _style.outlineSize > 0 ? std::max(1, toPixels(_style.outlineSize, _scale)) : 0;
    _layoutDue = true;
    _textureStale = true;
    // Logged when something changes and not while measuring or drawing, which would tie the
    // message to reads.
    if (_fontOpens && !_text.empty() && _pixelSize > FontRasterizer::kMaxPixelSize) {
        STAGE_LOG(LogLevel::Error,
                  "Text: a font size of %d pixels is past the largest, %d; \"%s\" shows nothing", _pixelSize,
                  FontRasterizer::kMaxPixelSize, preview(_text).c_str());
    }
}

// Recomputes only after layout() has marked it due, and otherwise returns the stored result. The
// reference points at that one stored layout, so the next measurement overwrites what it shows.
const TextBlock::Layout& TextBlock::measured() const {
    if (!_layoutDue) return _layout;
    _layoutDue = false;
    ++_measurements;
    Layout& layout = _layout;
    layout.lines.clear();
    layout.lineWidths.clear();

    int widestLine = 0;
    // The rasterizer was there when the font was checked; a block read after its backend went
    // measures nothing rather than call into no font library.
    FontRasterizer* rasterizer = FontRasterizer::installed();
    if (_fontOpens && rasterizer && _pixelSize <= FontRasterizer::kMaxPixelSize && !_text.empty()) {
        layout.lineHeight = rasterizer->lineHeight(_fontPath, _pixelSize);
        // The outline needs room on both sides: an area 100 points wide at scale 2 with a 3 pixel
        // outline wraps at 200 - 6 = 194 pixels.
        const int wrapPixels = toPixels(_style.dimensions.width, _scale) - 2 * _outlinePixels;
        for (const std::string& paragraph : split(_text, '\n')) {
            if (_style.dimensions.width > 0) {
                // An outline that uses up the whole width still leaves one pixel to wrap at, which
                // gives one character per line.
                for (std::string& line : wrapParagraph(paragraph, std::max(1, wrapPixels)))
                    layout.lines.push_back(std::move(line));
            } else {
                layout.lines.push_back(paragraph);
            }
        }
        for (const std::string& line : layout.lines) {
            layout.lineWidths.push_back(textWidth(line));
            widestLine = std::max(widestLine, layout.lineWidths.back());
        }
    }

    // Without lines the outline adds nothing either, so an empty text has size zero on each side
    // that the style does not fix.
    const bool hasText = !layout.lines.empty();
    const int textWidthPixels = hasText ? widestLine + 2 * _outlinePixels : 0;
    const int textHeightPixels =
        hasText ? static_cast<int>(layout.lines.size()) * layout.lineHeight + 2 * _outlinePixels : 0;
    layout.widthPixels =
        _style.dimensions.width > 0 ? toPixels(_style.dimensions.width, _scale) : textWidthPixels;
    layout.heightPixels =
        _style.dimensions.height > 0 ? toPixels(_style.dimensions.height, _scale) : textHeightPixels;
    // A fixed side is returned as given, not converted back from rounded pixels: 10.3 points at
    // scale 2 take 21 pixels but stay 10.3. A free side of 45 pixels becomes 22.5 points.
    layout.size = Size(_style.dimensions.width > 0 ? _style.dimensions.width : textWidthPixels / _scale,
                       _style.dimensions.height > 0 ? _style.dimensions.height : textHeightPixels / _scale);
    return layout;
}

void TextBlock::rasterize() {
    // Cleared before the early returns, so a text that cannot be shown is tried and logged once
    // per change, not at every draw.
    _textureStale = false;
    // Let go first, so the old text's room in its page can take the new one.
    _texture.reset();
    const Layout& layout = measured();
    if (layout.lines.empty() || layout.widthPixels <= 0 || layout.heightPixels <= 0) return;
    // A text area of 100000 x 100000 asked for 40 GB.
    if (!Texture2D::fits(layout.widthPixels, layout.heightPixels)) {
        STAGE_LOG(LogLevel::Error,
                  "Text: %dx%d pixels is past the largest texture side, %d; \"%s\" shows nothing",
                  layout.widthPixels, layout.heightPixels, Texture2D::maxSide(), preview(_text).c_str());
        return;
    }
    FontRasterizer* rasterizer = FontRasterizer::installed();

    Image image;
    image.width = layout.widthPixels;
    image.height = layout.heightPixels;
    // All zeros is transparent in premultiplied form, the ground that composite() blends onto.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);

    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight + 2 * _outlinePixels;
    int top = 0;
    // Text taller than its area gives a negative start: 60 pixels centred in 40 begin at -10, and
    // composite() clips both ends evenly.
    if (_style.vAlignment == TextVAlignment::Center) top = (image.height - textHeight) / 2;
    if (_style.vAlignment == TextVAlignment::Bottom) top = image.height - textHeight;
    // `top` advances in the loop header, so an empty line that is skipped below still moves the
    // next one down.
    for (size_t i = 0; i < layout.lines.size(); ++i, top += layout.lineHeight) {
        const std::string& line = layout.lines[i];
        if (line.empty()) continue;
        // Aligned with its outline included, so the outline of a right-aligned line ends at the
        // image's edge.
        const int boxWidth = layout.lineWidths[i] + 2 * _outlinePixels;
        int left = 0;
        if (_style.hAlignment == TextHAlignment::Center) left = (image.width - boxWidth) / 2;
        if (_style.hAlignment == TextHAlignment::Right) left = image.width - boxWidth;
        // The outline goes down first and the fill covers its inside, shifted by the outline's
        // width on both axes.
        if (_outlinePixels > 0) {
            composite(image, rasterizer->renderLine(_fontPath, _pixelSize, _outlinePixels, line), left, top,
                      _style.outlineColor);
        }
        composite(image, rasterizer->renderLine(_fontPath, _pixelSize, 0, line), left + _outlinePixels,
                  top + _outlinePixels, _style.textColor);
    }
    // Room in the shared pages lets texts batch with each other and with pictures of their page.
    Texture2D* packed = PicturePages::shared().add(image);
    // The image is moved away only when the shared pages did not take it, so this has to come
    // after the attempt to add it.
    _texture = packed ? packed : Texture2D::create(std::move(image));
    ++_rasterizations;
}

// Sizes in pixels depend on the scale, so a changed one makes the measurements and the texture due
// again. True tells the caller that this happened.
bool TextBlock::followContentScale() {
    if (_scale == contentScale()) return false;
    layout();
    return true;
}

Texture2D* TextBlock::texture() {
    // Comes before the stale test because it may set that flag. The result is null when there is
    // nothing to show.
    followContentScale();
    if (_textureStale) rasterize();
    return _texture.get();
}

void TextBlock::draw(DrawList& list, const ShaderProgram* shader, const AffineTransform& nodeToWorld,
                     const Vec2& origin, const Color4B& color) {
    // Fetched before size() is read below, so a new content scale has been taken up by then.
    const Texture2D* picture = texture();
    if (!picture) return;
    QuadDrawing::addQuad(list, picture, shader, BlendMode::Premultiplied, nodeToWorld, Rect(origin, size()),
                         Rect(0, 0, 1, 1), premultipliedColor(color));
}

}  // namespace stage
