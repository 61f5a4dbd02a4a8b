/*
 * Reads the pixel size a PNG or JPEG declares by walking its structure, without decoding any
 * pixels. `read` picks the walker by the leading bytes, and the walker steps from one length field
 * to the next, keeping `at` within the file before it reads there. Both walkers hand the size they
 * find to `sized`, which holds the one range check. A failure returns nothing and leaves its
 * reason in `error`, which the walkers prefix with the format's name.
 */
#include "Stage/render/PictureHeader.h"

#include <cstring>

namespace stage {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Widened before the shift: a byte promotes to int, and 0x89 << 24 would not fit one. The bytes 00
// 00 04 00 give 1024.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint16_t bigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

std::optional<PictureHeader> sized(uint32_t width, uint32_t height, std::string& error) {
    // Checked while still unsigned, so a value such as 0xFFFFFFFF is refused here and the casts to
    // int below lose nothing.
    if (width == 0 || height == 0 || width > PictureHeader::kMaxSide || height > PictureHeader::kMaxSide) {
        error = "declares " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels (each side must be 1.." + std::to_string(PictureHeader::kMaxSide) + ")";
        return std::nullopt;
    }
    return PictureHeader{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureHeader> readPng(const std::vector<uint8_t>& bytes, std::string& error) {
    // Each chunk: a 4-byte length, a 4-byte type, the data, a 4-byte checksum.
    size_t at = sizeof kPngSignature;
    std::optional<PictureHeader> header;
    for (int chunk = 0;; ++chunk) {
        // `at` never passes the end: `read` has seen the 8 signature bytes, and each step below
        // stays within the file, so the subtraction cannot wrap. 12 bytes is a chunk without data.
        if (bytes.size() - at < 12) {
            error = "PNG ends before its IEND chunk (cut short?)";
            return std::nullopt;
        }
        const uint32_t length = bigEndian32(&bytes[at]);
        const uint8_t* type = &bytes[at + 4];
        // Compared by subtraction, as adding `length` to `at` could overflow a 32-bit size_t. With
        // 100 bytes left, a chunk may claim at most 88.
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12) {
            error = "PNG chunk " + std::to_string(chunk) + " claims " + std::to_string(length) +
                    " bytes, past the end of the file";
            return std::nullopt;
        }
        if (chunk == 0) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                error = "PNG does not start with its IHDR chunk";
                return std::nullopt;
            }
            // The data starts 8 bytes into the chunk, width first, then height; the length of 13
            // checked above keeps both reads inside it.
            header = sized(bigEndian32(&bytes[at + 8]), bigEndian32(&bytes[at + 12]), error);
            if (!header) {
                error = "PNG " + error;
                return std::nullopt;
            }
        }
        // The size is known since chunk 0, but it is returned only here, so a file cut off later
        // is refused too.
        if (std::memcmp(type, "IEND", 4) == 0) return header;
        at += 12 + size_t{length};
    }
}

std::optional<PictureHeader> readJpeg(const std::vector<uint8_t>& bytes, std::string& error) {
    size_t at = 2;
    for (;;) {
        // A marker: 0xFF (any number of them), then its code.
        while (at < bytes.size() && bytes[at] == 0xFF) ++at;
        // The loop stops on the code byte, so the byte before it has to be 0xFF.
        if (at >= bytes.size() || bytes[at - 1] != 0xFF) {
            error = "JPEG ends or breaks before its frame header";
            return std::nullopt;
        }
        const uint8_t code = bytes[at++];
        // Markers without a segment.
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) continue;
        if (code == 0xD9 || code == 0xDA) {
            error = "JPEG has no frame header before its image data";
            return std::nullopt;
        }
        if (bytes.size() - at < 2) {
            error = "JPEG ends inside a segment";
            return std::nullopt;
        }
        const uint16_t length = bigEndian16(&bytes[at]);
        // The length counts its own two bytes, hence the minimum of 2. With `at` at 4 and a length
        // of 16, the next marker is looked for at 20.
        if (length < 2 || length > bytes.size() - at) {
            error = "JPEG segment claims " + std::to_string(length) + " bytes, past the end of the file";
            return std::nullopt;
        }
        // Start of frame: every 0xC0..0xCF except the tables (C4, C8, CC).
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            if (length < 8) {
                error = "JPEG frame header is too short";
                return std::nullopt;
            }
            // After the length (2 bytes) and the sample precision (1) come the height at +3 and
            // the width at +5, the reverse of PNG's order.
            auto header = sized(bigEndian16(&bytes[at + 5]), bigEndian16(&bytes[at + 3]), error);
            if (!header) error = "JPEG " + error;
            return header;
        }
        at += length;
    }
}

}  // namespace

std::optional<PictureHeader> PictureHeader::read(const std::vector<uint8_t>& bytes, std::string& error) {
    if (bytes.size() >= sizeof kPngSignature &&
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
        return readPng(bytes, error);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return readJpeg(bytes, error);
    error = "not a PNG or JPEG picture";
    return std::nullopt;
}

}  // namespace stage
