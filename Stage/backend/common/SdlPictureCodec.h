#pragma once

#include <string>
#include <thread>

#include "Stage/render/PictureDecoder.h"

namespace stage {

/// Reads and writes picture files with SDL2_image, for every backend: PNG and JPEG in, PNG out.
/// Pixels on the engine side are premultiplied (see `Image`); files hold straight alpha.
class SdlPictureCodec : public PictureDecoder {
public:
    SdlPictureCodec();

    /// Checks the file's structure first (`PictureHeader`) and refuses what fails. Any thread. On
    /// other threads than the one that made the codec, SDL's per-thread data is
    /// given back after each call, since SDL frees it by itself only for threads it started.
    std::optional<Image> decode(const std::vector<uint8_t>& bytes, std::string& error) const override;

    /// Writes `image` as a PNG file at `path`. Returns false, with one log line, when it cannot.
    static bool writePng(const Image& image, const std::string& path);

private:
    static std::optional<Image> decodeWithSdl(const std::vector<uint8_t>& bytes, std::string& error);

    /// The thread that made the codec (the main thread, where SDL's own per-thread data may stay).
    std::thread::id _ownerThread;
};

}  // namespace stage
