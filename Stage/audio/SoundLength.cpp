#include "Stage/audio/SoundLength.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace stage {
namespace {

uint32_t bigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

/// Where the first frame starts: after an ID3v2 tag (10 bytes, a size in 7-bit bytes, and a
/// 10-byte footer when its flag says so), else at 0.
size_t firstFrameOffset(const std::vector<uint8_t>& head) {
    if (head.size() < 10 || std::memcmp(head.data(), "ID3", 3) != 0) return 0;
    const size_t size = size_t{head[6] & 0x7fu} << 21 | size_t{head[7] & 0x7fu} << 14 |
                        size_t{head[8] & 0x7fu} << 7 | (head[9] & 0x7fu);
    return 10 + size + ((head[5] & 0x10) ? 10 : 0);
}

/// The stream's byte count from the Xing/Info tag of the frame at `frame`; 0 when there is none.
uint32_t taggedStreamBytes(std::ifstream& in, size_t frame) {
    // Header, CRC, side information (at most 32 bytes), tag name, flags, frames, bytes.
    uint8_t bytes[4 + 2 + 32 + 16] = {};
    in.seekg(static_cast<std::streamoff>(frame));
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return 0;
    const bool sync = bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0;
    const int version = (bytes[1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = (bytes[1] >> 1) & 3;    // 1: layer III
    if (!sync || version == 1 || layer != 1) return 0;
    const bool mono = ((bytes[3] >> 6) & 3) == 3;
    const size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const size_t crc = (bytes[1] & 1) ? 0 : 2;
    const uint8_t* tag = bytes + 4 + crc + sideInfo;
    if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0) return 0;
    const uint32_t flags = bigEndian32(tag + 4);
    // The byte count follows the frame count when that is present.
    if (!(flags & 2)) return 0;
    return bigEndian32(tag + 8 + ((flags & 1) ? 4 : 0));
}

}  // namespace

bool checkSoundLength(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "the file cannot be read";
        return false;
    }
    const auto fileSize = static_cast<size_t>(in.tellg());
    std::vector<uint8_t> head(std::min<size_t>(fileSize, 10));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const size_t frame = firstFrameOffset(head);
    if (frame >= fileSize) return true;
    const uint32_t streamBytes = taggedStreamBytes(in, frame);
    if (streamBytes != 0 && fileSize - frame < streamBytes) {
        error = "the file is cut short: " + std::to_string(fileSize - frame) + " of the " +
                std::to_string(streamBytes) + " bytes its header gives";
        return false;
    }
    return true;
}

}  // namespace stage
