#include "Stage/backend/common/SdlPictureCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "Stage/base/Log.h"
#include "Stage/math/ColorMath.h"
#include "Stage/render/PictureHeader.h"

namespace stage {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

uint8_t divideByAlpha(uint8_t channel, uint8_t alpha) {
    if (alpha == 0) return 0;
    const int straight = (channel * 255 + alpha / 2) / alpha;
    return static_cast<uint8_t>(straight > 255 ? 255 : straight);
}

}  // namespace

SdlPictureCodec::SdlPictureCodec() : _ownerThread(std::this_thread::get_id()) {
    // Loading the format libraries once up front keeps the first decode on a worker from doing it.
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted) {
        STAGE_LOG(LogLevel::Warning, "SdlPictureCodec: some picture formats are unavailable: %s",
                  IMG_GetError());
    }
}

std::optional<Image> SdlPictureCodec::decode(const std::vector<uint8_t>& bytes, std::string& error) const {
    // The picture library never finishes some damaged PNGs (a chunk running past the end of the
    // file): such bytes do not reach it.
    if (!PictureHeader::read(bytes, error)) return std::nullopt;
    std::optional<Image> image = decodeWithSdl(bytes, error);
    if (std::this_thread::get_id() != _ownerThread) SDL_TLSCleanup();
    return image;
}

std::optional<Image> SdlPictureCodec::decodeWithSdl(const std::vector<uint8_t>& bytes, std::string& error) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr loaded(stream ? IMG_Load_RW(stream, 1) : nullptr);
    if (!loaded) {
        error = IMG_GetError();
        return std::nullopt;
    }
    // The picture is converted straight into the image's own pixels (RGBA32 is red, green, blue,
    // alpha in byte order on every machine), then premultiplied in place: no copy in between.
    Image image;
    image.width = loaded->w;
    image.height = loaded->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                         image.width * 4, SDL_PIXELFORMAT_RGBA32));
    // Copied as it is, alpha included; colour-keyed pixels are skipped and stay transparent.
    if (!target || SDL_SetSurfaceBlendMode(loaded.get(), SDL_BLENDMODE_NONE) != 0 ||
        SDL_BlitSurface(loaded.get(), nullptr, target.get(), nullptr) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    target.reset();
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t alpha = image.pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) image.pixels[i + c] = multiplyBytes(image.pixels[i + c], alpha);
    }
    return image;
}

bool SdlPictureCodec::writePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        STAGE_LOG(LogLevel::Error, "SdlPictureCodec: no picture to write to %s", path.c_str());
        return false;
    }
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        STAGE_LOG(LogLevel::Error, "SdlPictureCodec: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    SDL_LockSurface(surface.get());
    for (int y = 0; y < image.height; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        const uint8_t* source = &image.pixels[y * rowBytes];
        for (size_t i = 0; i < rowBytes; i += 4) {
            const uint8_t alpha = source[i + 3];
            for (size_t c = 0; c < 3; ++c) row[i + c] = divideByAlpha(source[i + c], alpha);
            row[i + 3] = alpha;
        }
    }
    SDL_UnlockSurface(surface.get());
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        STAGE_LOG(LogLevel::Error, "SdlPictureCodec: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace stage
