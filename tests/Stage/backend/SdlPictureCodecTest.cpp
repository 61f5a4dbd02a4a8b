/*
 * Checks the picture codec in both directions: files decode to RGBA rows from the top with colour
 * already multiplied by alpha, and images written as PNG read back the same. Small fixture files
 * with known pixels cover several colour layouts, and damaged bytes must yield no image but a
 * reason. The round trip goes through a file in the temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/io/FileUtils.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/render/PngBytes.h"

namespace stage {
namespace {

std::optional<Image> decodeFile(const std::string& path, std::string& error) {
    const auto bytes = FileUtils::instance().readBytes(path);
    // A file that cannot be read leaves the error text untouched, so a failed assertion with an
    // empty message points to the file rather than the decoder.
    if (!bytes) return std::nullopt;
    return SdlPictureCodec().decode(*bytes, error);
}

std::string fixture(const std::string& name) {
    return std::string(VANTOR_TEST_DIR) + "/Stage/render/fixtures/" + name;
}

TEST(SdlPictureCodecTest, DecodesRowsFromTheTopWithPremultipliedAlpha) {
    std::string error;
    const auto colors = decodeFile(fixture("fourColors.png"), error);
    ASSERT_TRUE(colors) << error;
    ASSERT_EQ(colors->width, 2);
    ASSERT_EQ(colors->height, 2);
    EXPECT_EQ(colors->pixelAt(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(colors->pixelAt(1, 0), Color4B(0, 255, 0, 255));
    EXPECT_EQ(colors->pixelAt(0, 1), Color4B(0, 0, 255, 255));
    EXPECT_EQ(colors->pixelAt(1, 1), Color4B(255, 255, 255, 255));

    const auto halfRed = decodeFile(fixture("halfRed.png"), error);
    ASSERT_TRUE(halfRed) << error;
    // Full red at alpha 128 becomes 255 x 128 / 255 = 128 in the red channel, while alpha itself
    // stays 128.
    EXPECT_EQ(halfRed->pixelAt(0, 0), Color4B(128, 0, 0, 128));
}

TEST(SdlPictureCodecTest, EveryKindOfFileGivesTheSamePremultipliedRgbaPixels) {
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
    // Multiplying by an alpha of 0 leaves every channel at 0, whatever colour the file stored
    // there.
    const Color4B none(0, 0, 0, 0);
    const struct {
        const char* file;
        int width;
        std::vector<Color4B> pixels;  // rows from the top
        // Largest allowed difference per channel. The PNG cases must match exactly; JPEG is lossy
        // and gets 4.
        int tolerance;
    } cases[] = {
        {"fourColorsRgb.png", 2, {red, green, blue, white}, 0},
        {"fourColorsKeyed.png", 2, {red, green, none, white}, 0},
        {"paletteAlpha.png", 3, {red, Color4B(0, 0, 128, 128), none}, 0},
        {"grayPair.png", 2, {Color4B(0, 0, 0, 255), white}, 0},
        {"fourColors.jpg", 2, {red, green, blue, white}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto image = decodeFile(fixture(c.file), error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->width, c.width);
        // The height follows from the pixel list: four pixels at width 2 make two rows, three at
        // width 3 make one.
        ASSERT_EQ(image->height, static_cast<int>(c.pixels.size()) / c.width);
        ASSERT_EQ(image->pixels.size(), c.pixels.size() * 4);
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            // Turns the list index into column and row; with width 2, index 3 is column 1, row 1.
            const Color4B got = image->pixelAt(static_cast<int>(i) % c.width, static_cast<int>(i) / c.width);
            const Color4B want = c.pixels[i];
            const int channels[][2] = {{got.r, want.r}, {got.g, want.g}, {got.b, want.b}, {got.a, want.a}};
            for (const auto& channel : channels)
                EXPECT_LE(std::abs(channel[0] - channel[1]), c.tolerance) << "pixel " << i;
        }
    }
}

TEST(SdlPictureCodecTest, BytesThatAreNoPictureGiveNothingAndAReason) {
    // Nothing at all, plain text, and the start of a PNG signature that breaks off.
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, {'h', 'e', 'l', 'l', 'o'}, {0x89, 'P', 'N', 'G', 0, 0}};
    for (const auto& bytes : inputs) {
        std::string error;
        EXPECT_FALSE(SdlPictureCodec().decode(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SdlPictureCodecTest, APngWhoseChunkRunsPastTheEndIsRefusedInsteadOfNeverFinishing) {
    std::vector<PngChunk> chunks = pngChunks(*FileUtils::instance().readBytes(fixture("fourColors.png")));
    // Chunk 1 is the one after the header chunk. It now claims 16,777,215 bytes, far more than the
    // file holds, while its real data stays as it was.
    chunks[1].claimedLength = 0x00FFFFFF;
    std::string error;
    EXPECT_FALSE(SdlPictureCodec().decode(pngFile(chunks), error));
    // The wording is checked so that a refusal for some other reason does not pass.
    EXPECT_NE(error.find("past the end of the file"), std::string::npos) << error;
}

TEST(SdlPictureCodecTest, AWrittenPngReadsBackAsTheSamePicture) {
    Image image{3, 2, {}};
    // Premultiplied: opaque colours, a half-covered one, a fully transparent one.
    const Color4B pixels[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                               {64, 32, 0, 128}, {0, 0, 0, 0},     {10, 20, 30, 255}};
    for (const Color4B& p : pixels) image.pixels.insert(image.pixels.end(), {p.r, p.g, p.b, p.a});

    const std::string path = ::testing::TempDir() + "roundTrip.png";
    ASSERT_TRUE(SdlPictureCodec::writePng(image, path));
    std::string error;
    const auto back = decodeFile(path, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width, 3);
    ASSERT_EQ(back->height, 2);
    for (int i = 0; i < 6; ++i) {
        const Color4B got = back->pixelAt(i % 3, i / 3);
        // PNG stores plain colour, so writing divides by alpha and reading multiplies again. For
        // the half-covered pixel, 64 x 255 / 128 = 127.5 has to be rounded, which can move the
        // result by one. Alpha is not converted and must match exactly.
        EXPECT_NEAR(got.r, pixels[i].r, 1) << "pixel " << i;
        EXPECT_NEAR(got.g, pixels[i].g, 1) << "pixel " << i;
        EXPECT_NEAR(got.b, pixels[i].b, 1) << "pixel " << i;
        EXPECT_EQ(got.a, pixels[i].a) << "pixel " << i;
    }
}

TEST(SdlPictureCodecTest, APngThatCannotBeWrittenIsReportedInOneLine) {
    LogCapture log;
    EXPECT_FALSE(SdlPictureCodec::writePng(Image{1, 1, {0, 0, 0, 255}}, "/nonexistent-folder/shot.png"));
    // An image without pixels is refused even though its folder can be written to.
    EXPECT_FALSE(SdlPictureCodec::writePng(Image{}, ::testing::TempDir() + "empty.png"));
    // One line for each failed write; a second message for either would break the count.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("/nonexistent-folder/shot.png"), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace stage
