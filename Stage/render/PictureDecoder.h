#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Stage/render/Image.h"

namespace stage {

/// Turns the bytes of a picture file (PNG, JPEG) into pixels. A backend installs one on the texture
/// cache; the cache calls it on the main thread for synchronous loads and on the texture-loading
/// worker for asynchronous ones, so `decode` must be safe to call from any thread.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    /// The picture with premultiplied alpha, or nothing with `error` set to a short reason.
    virtual std::optional<Image> decode(const std::vector<uint8_t>& bytes, std::string& error) const = 0;
};

}  // namespace stage
