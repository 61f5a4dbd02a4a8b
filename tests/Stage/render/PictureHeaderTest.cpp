/*
 * Feeds the header reader well-formed and damaged PNG and JPEG bytes. It must return the declared
 * size, or return nothing and put a reason in the error string. The damaged PNGs are built from a
 * real one, split into chunks, altered and joined again.
 */
#include <gtest/gtest.h>

#include "Stage/io/FileUtils.h"
#include "Stage/render/PictureHeader.h"
#include "tests/Stage/render/PngBytes.h"

namespace stage {
namespace {

// `name` must exist in the fixtures folder, as the result is dereferenced directly.
std::vector<uint8_t> fixtureBytes(const std::string& name) {
    return *FileUtils::instance().readBytes(std::string(VANTOR_TEST_DIR) + "/Stage/render/fixtures/" + name);
}

TEST(PictureHeader, ReadsTheSizeOfWellFormedPictures) {
    std::string error;
    const auto badge = PictureHeader::read(fixtureBytes("badge.png"), error);
    ASSERT_TRUE(badge) << error;
    EXPECT_EQ(badge->width, 48);
    EXPECT_EQ(badge->height, 48);

    // A baseline JPEG's segments up to its frame header: start, an application segment, the frame.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J',  'F',  0xFF, 0xC0, 0x00,
                                       0x0B, 0x08, 0x00, 0x20, 0x01, 0x40, 0x01, 0x01, 0x11, 0x00};
    const auto photo = PictureHeader::read(jpeg, error);
    ASSERT_TRUE(photo) << error;
    // The application segment's length of 4 includes its own two bytes, so skipping it lands on
    // the frame header. There the height comes first: 0x0020 is 32, then 0x0140 is 320.
    EXPECT_EQ(photo->width, 320);
    EXPECT_EQ(photo->height, 32);
}

TEST(PictureHeader, RefusesDamagedAndInsaneFilesWithAReason) {
    const std::vector<PngChunk> good = pngChunks(fixtureBytes("fourColors.png"));
    // Changes only the length written for chunks of this type; their data and checksum stay true.
    auto lying = [&](const char* type, uint32_t length) {
        std::vector<PngChunk> chunks = good;
        for (PngChunk& chunk : chunks) {
            if (chunk.type == type) chunk.claimedLength = length;
        }
        return pngFile(chunks);
    };
    std::vector<uint8_t> cut = pngFile(good);
    // An empty chunk takes 12 bytes: four each for length, type and checksum.
    cut.resize(cut.size() - 12);  // without its IEND chunk
    std::vector<PngChunk> dataFirst = good;
    // Puts another chunk where IHDR has to be.
    std::swap(dataFirst[0], dataFirst[1]);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        // Only a part of the message. For the width past int it also fixes the number's form:
        // 0x80000000 must read 2147483648, not a negative value.
        const char* reason;
    } cases[] = {
        {"a chunk running past the end", lying("IDAT", 0x00FFFFFF), "past the end of the file"},
        {"a chunk longer than PNG allows", lying("IDAT", 0xFFFFFFF0u), "past the end of the file"},
        {"a header that lies about its length", lying("IHDR", 14), "does not start with its IHDR chunk"},
        {"no header first", pngFile(dataFirst), "does not start with its IHDR chunk"},
        {"cut short", cut, "ends before its IEND chunk"},
        {"signature only", std::vector<uint8_t>(cut.begin(), cut.begin() + 8), "ends before its IEND chunk"},
        {"20000 x 20000", pngFile(withSize(good, 20000, 20000)), "declares 20000x20000 pixels"},
        {"no width", pngFile(withSize(good, 0, 2)), "declares 0x2 pixels"},
        {"a width past int", pngFile(withSize(good, 0x80000000u, 2)), "declares 2147483648x2 pixels"},
        {"a JPEG segment past the end",
         {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 0x00},
         "past the end of the file"},
        {"a JPEG without a frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, "no frame header"},
        {"something else", {'G', 'I', 'F', '8', '9', 'a'}, "not a PNG or JPEG picture"},
        {"nothing", {}, "not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh string for each case, so an earlier message cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(PictureHeader::read(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace stage
