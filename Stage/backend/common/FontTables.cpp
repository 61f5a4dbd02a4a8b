/*
 * Loads the whole font file into memory and tells from its first four bytes whether it holds one
 * font or a collection. A single font has its table directory at byte 0; a collection lists the
 * offset of each font's directory, and checkOffsetTable walks them one by one. The two big-endian
 * readers check no bounds, so their callers compare sizes first. The first failure ends the check
 * with its reason in `error`. Only positions and lengths are judged, not what the tables contain.
 */
#include "Stage/backend/common/FontTables.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace stage {
namespace {

uint32_t bigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

uint16_t bigEndian16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

/// The offset table at `at`: a version, the number of tables, then 16 bytes per table (tag,
/// checksum, offset, length).
bool checkOffsetTable(const std::vector<uint8_t>& bytes, size_t at, std::string& error) {
    // The order matters: with `at` past the end, the unsigned subtraction would wrap to a huge
    // number and pass.
    if (at > bytes.size() || bytes.size() - at < 12) {
        error = "the font file is cut short: it ends inside its table directory";
        return false;
    }
    const uint16_t tables = bigEndian16(bytes, at + 4);
    if (tables == 0) {
        error = "the font file lists no tables";
        return false;
    }
    // Whole records that fit are counted: 100 bytes with the directory at 0 leave room for (100 -
    // 12) / 16 = 5, so 6 tables fail.
    if ((bytes.size() - at - 12) / 16 < tables) {
        error = "the font file is cut short: it ends inside its table directory";
        return false;
    }
    for (uint16_t i = 0; i < tables; ++i) {
        const size_t record = at + 12 + size_t{i} * 16;
        // Summed in 64 bits: offset 0xfffffff0 plus length 0x20 gives 0x100000010, where 32 bits
        // would wrap to 0x10 and pass. Offsets count from the start of the file, in a collection
        // too.
        const uint64_t end = uint64_t{bigEndian32(bytes, record + 8)} + bigEndian32(bytes, record + 12);
        if (end > bytes.size()) {
            error = "the font file is cut short or damaged: table '" +
                    std::string(reinterpret_cast<const char*>(&bytes[record]), 4) + "' runs to byte " +
                    std::to_string(end) + " of " + std::to_string(bytes.size());
            return false;
        }
    }
    return true;
}

}  // namespace

bool checkFontTables(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the font file cannot be opened";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 12) {
        error = bytes.size() < 4 ? "not a TrueType or OpenType font"
                                 : "the font file is cut short: it ends inside its table directory";
        return false;
    }
    const uint32_t version = bigEndian32(bytes, 0);
    const bool single = version == 0x00010000u || std::memcmp(bytes.data(), "OTTO", 4) == 0 ||
                        std::memcmp(bytes.data(), "true", 4) == 0 ||
                        std::memcmp(bytes.data(), "typ1", 4) == 0;
    if (single) return checkOffsetTable(bytes, 0, error);
    if (std::memcmp(bytes.data(), "ttcf", 4) != 0) {
        error = "not a TrueType or OpenType font";
        return false;
    }
    // A collection: a count of fonts, then the offset of each one's table directory.
    const uint32_t fonts = bigEndian32(bytes, 8);
    if (fonts == 0 || (bytes.size() - 12) / 4 < fonts) {
        error = "the font collection is cut short: it ends inside its list of fonts";
        return false;
    }
    // An offset may hold any 32-bit value; checkOffsetTable tests it before reading there.
    for (uint32_t i = 0; i < fonts; ++i) {
        if (!checkOffsetTable(bytes, bigEndian32(bytes, 12 + size_t{i} * 4), error)) return false;
    }
    return true;
}

}  // namespace stage
