#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stage {

/// The size a picture file declares, read and checked before anything decodes it: a damaged or
/// crafted file (a PNG chunk running past the end of the file froze the picture library) is
/// refused here with a reason instead. Any thread.
struct PictureHeader {
    /// Pixels; both 1..`kMaxSide`.
    int width = 0;
    int height = 0;

    /// The largest side any file may declare, whatever the renderer holds; textures have their own,
    /// smaller limit (`Texture2D::maxSide`).
    static constexpr int kMaxSide = 16384;

    /// For a PNG: the signature, every chunk's length within the file up to the "IEND" chunk, and an
    /// "IHDR" chunk first with sane dimensions. For a JPEG: its segments up to the frame header,
    /// which gives the size. Nothing, with `error` set to a short reason, for other bytes.
    static std::optional<PictureHeader> read(const std::vector<uint8_t>& bytes, std::string& error);
};

}  // namespace stage
