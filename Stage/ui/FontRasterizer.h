#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stage {

/// Turns TrueType text into glyph coverage: what labels are drawn from. A backend gives one in its
/// platform table (SDL2_ttf on every backend); labels lay out and colour the lines themselves. Fonts are
/// named by full path and opened at a size in pixels, so a label asks for its font size times the content
/// scale and stays sharp. Main thread only.
class FontRasterizer {
public:
    /// One line's coverage: `width` x `height` bytes, rows from the top, 0 (empty) to 255 (inside
    /// a glyph).
    struct Coverage {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
    };

    /// The largest font size a rasterizer opens, in pixels: a font of 20000 pixels took gigabytes.
    static constexpr int kMaxPixelSize = 1024;

    virtual ~FontRasterizer() = default;

    /// Whether the font file opens at `pixelSize` (1..kMaxPixelSize); `error` says why not (a size
    /// out of range, a damaged file).
    virtual bool canOpen(const std::string& fontPath, int pixelSize, std::string& error) = 0;
    /// The distance in pixels from one line's top to the next line's; 0 for a font that does not open.
    virtual int lineHeight(const std::string& fontPath, int pixelSize) = 0;
    /// The advance of `utf8` in pixels, without outline; 0 for empty text or a font that does not open.
    virtual int textWidth(const std::string& fontPath, int pixelSize, const std::string& utf8) = 0;
    /// The glyphs of one line of `utf8` (no line breaks), grown by `outlinePixels` on every side when
    /// above 0 (the outline's own coverage, glyphs included). Empty coverage for empty text, and,
    /// after one log line, for a line whose pixels would be past `Texture2D::maxSide()` on a side.
    virtual Coverage renderLine(const std::string& fontPath, int pixelSize, int outlinePixels,
                                const std::string& utf8) = 0;

    /// The rasterizer labels use: the platform's (`Engine::install`), or null.
    static FontRasterizer* installed();

private:
    friend class Engine;
    static void install(std::shared_ptr<FontRasterizer> rasterizer);
};

}  // namespace stage
