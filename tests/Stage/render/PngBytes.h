#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

/// The chunks of a PNG file, to craft damaged or oversized pictures from a real one in tests
/// (small and made in code, so no broken files are committed).
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
    /// A length to write instead of the data's, for a chunk that lies about its size.
    std::optional<uint32_t> claimedLength;
};

inline uint32_t pngCrc(const std::string& type, const std::vector<uint8_t>& data) {
    uint32_t crc = 0xFFFFFFFFu;
    auto feed = [&crc](uint8_t byte) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    };
    for (char c : type) feed(static_cast<uint8_t>(c));
    for (uint8_t b : data) feed(b);
    return crc ^ 0xFFFFFFFFu;
}

inline void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

/// The chunks of a well-formed PNG file.
inline std::vector<PngChunk> pngChunks(const std::vector<uint8_t>& file) {
    std::vector<PngChunk> chunks;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                                (uint32_t{file[at + 2]} << 8) | file[at + 3];
        PngChunk chunk{std::string(reinterpret_cast<const char*>(&file[at + 4]), 4),
                       std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + length),
                       std::nullopt};
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

/// A PNG file of `chunks`, each with a correct checksum.
inline std::vector<uint8_t> pngFile(const std::vector<PngChunk>& chunks) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const PngChunk& chunk : chunks) {
        putBigEndian32(out, chunk.claimedLength.value_or(static_cast<uint32_t>(chunk.data.size())));
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        putBigEndian32(out, pngCrc(chunk.type, chunk.data));
    }
    return out;
}

/// `chunks` with the header's width and height replaced.
inline std::vector<PngChunk> withSize(std::vector<PngChunk> chunks, uint32_t width, uint32_t height) {
    std::vector<uint8_t>& header = chunks.at(0).data;
    std::vector<uint8_t> size;
    putBigEndian32(size, width);
    putBigEndian32(size, height);
    std::memcpy(header.data(), size.data(), 8);
    return chunks;
}
