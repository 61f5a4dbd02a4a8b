/*
 * Opens fonts through SDL2_ttf, measures lines with them and turns a drawn line into one coverage
 * byte per pixel. Measuring and drawing both get their handle from font(), which looks in _fonts
 * first and stores each outcome of an attempt to open, failures included. lineHeight and textWidth
 * use the handle without an outline, while renderLine asks for the caller's outline, so one label
 * may hold two handles. Handles stay valid until the destructor, so callers must not close them.
 */
#include "Stage/backend/common/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "Stage/backend/common/FontTables.h"
#include "Stage/base/Log.h"
#include "Stage/render/Texture2D.h"

namespace stage {

SdlFontRasterizer::SdlFontRasterizer() {
    // When this fails the object can still be called: font() then gives nullptr each time, so
    // sizes come out as 0 and pictures empty.
    _initialized = TTF_Init() == 0;
    if (!_initialized) STAGE_LOG(LogLevel::Error, "SDL2_ttf does not start: %s", TTF_GetError());
}

SdlFontRasterizer::~SdlFontRasterizer() {
    // Null entries stand for files that did not open. The handles are closed before TTF_Quit,
    // since they belong to the library it shuts down.
    for (auto& [key, opened] : _fonts) {
        if (opened) TTF_CloseFont(opened);
    }
    if (_initialized) TTF_Quit();
}

TTF_Font* SdlFontRasterizer::font(const std::string& fontPath, int pixelSize, int outlinePixels,
                                  std::string& error) {
    if (!_initialized) {
        error = "SDL2_ttf did not start";
        return nullptr;
    }
    if (pixelSize < 1) {
        error = "a font size below one pixel";
        return nullptr;
    }
    // Both size limits are tested before the lookup, so a refused size leaves no entry in _fonts.
    if (pixelSize > kMaxPixelSize) {
        error = "a font size of " + std::to_string(pixelSize) + " pixels is past the largest, " +
                std::to_string(kMaxPixelSize);
        return nullptr;
    }
    // The outline is part of the key because TTF_SetFontOutline changes the handle itself; a
    // shared handle would change the plain text drawn with it too.
    const auto key = std::make_tuple(fontPath, pixelSize, outlinePixels);
    const auto found = _fonts.find(key);
    if (found != _fonts.end()) {
        // Only the first attempt gives the detailed reason; the map keeps the null handle but not
        // its message.
        if (!found->second) error = "the font file does not open";
        return found->second;
    }
    // A file that does not open is remembered too, so a broken label does not retry every frame.
    // A font cut short opens and then draws nothing, silently: its tables are checked first.
    TTF_Font* opened = nullptr;
    if (checkFontTables(fontPath, error)) {
        opened = TTF_OpenFont(fontPath.c_str(), pixelSize);
        if (!opened)
            error = TTF_GetError();
        else if (outlinePixels > 0)
            TTF_SetFontOutline(opened, outlinePixels);
    }
    _fonts.emplace(key, opened);
    return opened;
}

TTF_Font* SdlFontRasterizer::font(const std::string& fontPath, int pixelSize, int outlinePixels) {
    std::string ignored;
    return font(fontPath, pixelSize, outlinePixels, ignored);
}

// The font opened here stays in _fonts, so later measuring at this size does not open the file
// again.
bool SdlFontRasterizer::canOpen(const std::string& fontPath, int pixelSize, std::string& error) {
    return font(fontPath, pixelSize, 0, error) != nullptr;
}

int SdlFontRasterizer::lineHeight(const std::string& fontPath, int pixelSize) {
    TTF_Font* opened = font(fontPath, pixelSize, 0);
    return opened ? TTF_FontLineSkip(opened) : 0;
}

int SdlFontRasterizer::textWidth(const std::string& fontPath, int pixelSize, const std::string& utf8) {
    TTF_Font* opened = font(fontPath, pixelSize, 0);
    int width = 0;
    if (!opened || utf8.empty() || TTF_SizeUTF8(opened, utf8.c_str(), &width, nullptr) != 0) return 0;
    return width;
}

FontRasterizer::Coverage SdlFontRasterizer::renderLine(const std::string& fontPath, int pixelSize,
                                                       int outlinePixels, const std::string& utf8) {
    Coverage coverage;
    TTF_Font* opened = font(fontPath, pixelSize, outlinePixels);
    if (!opened || utf8.empty()) return coverage;
    // A damaged font can make a short line huge (24 pixels high, 107856 wide): measured first.
    int width = 0, height = 0;
    if (TTF_SizeUTF8(opened, utf8.c_str(), &width, &height) != 0 || !Texture2D::fits(width, height)) {
        STAGE_LOG(LogLevel::Error,
                  "SDL2_ttf: a line of %zu bytes in %s measures %dx%d pixels, past the largest texture side, "
                  "%d; not drawn",
                  utf8.size(), fontPath.c_str(), width, height, Texture2D::maxSide());
        return coverage;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(opened, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        STAGE_LOG(LogLevel::Warning, "SDL2_ttf cannot draw a line of %zu bytes: %s", utf8.size(),
                  TTF_GetError());
        return coverage;
    }
    // Blended text comes as 32-bit pixels whose alpha is the coverage; other formats are converted.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the null test, so a failed conversion does not leak it.
    SDL_FreeSurface(rendered);
    if (!argb) return coverage;
    SDL_LockSurface(argb);
    coverage.width = argb->w;
    coverage.height = argb->h;
    coverage.alpha.resize(static_cast<size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        // The pitch is a row's length in bytes and may exceed 4 * w because of padding, so the row
        // start is found in bytes before the cast.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        // Alpha is the top byte of an ARGB8888 value: 0x80ffffff >> 24 is 128. The rows in `alpha`
        // have no padding: in a picture 3 wide, x 2 of row 1 lands at index 5.
        for (int x = 0; x < argb->w; ++x) coverage.alpha[static_cast<size_t>(y) * argb->w + x] = row[x] >> 24;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return coverage;
}

}  // namespace stage
