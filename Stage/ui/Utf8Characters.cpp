/*
 * Cuts UTF-8 text into code points by their lead bytes and joins combining marks to the character
 * before them. The pieces, put together in order, give back the input byte for byte.
 */
#include "Stage/ui/Utf8Characters.h"

#include <algorithm>
#include <cstdint>

namespace stage {
namespace {

/// Byte length of the UTF-8 sequence that starts with `lead`; a stray continuation byte counts
/// as one, so broken text still advances.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

uint32_t decodeAt(const std::string& text, size_t at, size_t length) {
    // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    // Bytes CC 81 give 0x0C, then 0x301.
    uint32_t code = static_cast<unsigned char>(text[at]) & (length == 1 ? 0x7F : (0xFF >> (length + 1)));
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (text[at + i] & 0x3F);
    return code;
}

bool isCombiningMark(uint32_t code) {
    return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
           (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
           (code >= 0xFE20 && code <= 0xFE2F);
}

}  // namespace

std::vector<std::string> Utf8Characters::split(const std::string& utf8) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < utf8.size()) {
        // A sequence cut off by the end of the text is shortened to the bytes left, so decodeAt()
        // stays inside the string.
        const size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        const bool mark = isCombiningMark(decodeAt(utf8, at, length));
        // A mark at the very start has nothing to join and becomes a character itself.
        if (mark && !out.empty()) {
            out.back() += utf8.substr(at, length);
        } else {
            out.push_back(utf8.substr(at, length));
        }
        at += length;
    }
    return out;
}

}  // namespace stage
