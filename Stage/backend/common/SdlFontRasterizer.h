#pragma once

#include <map>
#include <string>
#include <tuple>

#include "Stage/ui/FontRasterizer.h"

struct _TTF_Font;

namespace stage {

/// TrueType text through SDL2_ttf, for every backend. Opened fonts are kept, one per file, pixel
/// size and outline, for as long as the rasterizer lives. Main thread only.
class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    bool canOpen(const std::string& fontPath, int pixelSize, std::string& error) override;
    int lineHeight(const std::string& fontPath, int pixelSize) override;
    int textWidth(const std::string& fontPath, int pixelSize, const std::string& utf8) override;
    Coverage renderLine(const std::string& fontPath, int pixelSize, int outlinePixels,
                        const std::string& utf8) override;

private:
    /// The font opened at that size and outline, or nullptr with `error` set.
    _TTF_Font* font(const std::string& fontPath, int pixelSize, int outlinePixels, std::string& error);
    _TTF_Font* font(const std::string& fontPath, int pixelSize, int outlinePixels);

    bool _initialized = false;
    std::map<std::tuple<std::string, int, int>, _TTF_Font*> _fonts;
};

}  // namespace stage
