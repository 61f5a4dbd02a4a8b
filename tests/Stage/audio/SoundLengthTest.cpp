/*
 * Writes small sound files into a temporary folder and checks which ones the length test refuses.
 * A file fails when its own tag promises more bytes than are there, or when it cannot be read; one
 * without such a tag passes, even if it is cut or no sound at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "Stage/audio/SoundLength.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

const std::string kFixtures = VANTOR_TEST_DIR "/Stage/audio/fixtures/";

/// An ID3v2.4 tag of `bodySize` bytes (below 128, so the 7-bit size is one byte).
std::string id3Tag(int bodySize) {
    // The explicit length of 9 keeps the zero bytes, at which a plain C string would end. The size
    // byte completes the ten-byte header.
    return std::string("ID3\x04\x00\x00\x00\x00\x00", 9) + static_cast<char>(bodySize) +
           std::string(bodySize, '\0');
}

TEST(SoundLength, AFileShorterThanItsTagSaysIsRefusedAndOthersPass) {
    // The tone's Xing tag counts its 1223 bytes.
    const std::string tone = TempFolder::read(kFixtures + "tone-200ms.mp3");
    ASSERT_EQ(tone.size(), 1223u);
    std::string untagged = tone;
    // Overwriting four letters with four others hides the count without moving a byte.
    untagged.replace(untagged.find("Xing"), 4, "Abcd");
    // Bytes in front of the sound do not count: the cut file behind a tag has 10 + 40 + 900 = 950
    // bytes, yet 900 are reported.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;  // null: passes
    } cases[] = {
        {"whole", tone, nullptr},
        {"cut in half", tone.substr(0, 611), "cut short: 611 of the 1223 bytes"},
        {"one byte short", tone.substr(0, 1222), "cut short: 1222 of the 1223 bytes"},
        {"whole behind an ID3v2 tag", id3Tag(40) + tone, nullptr},
        {"cut behind an ID3v2 tag", id3Tag(40) + tone.substr(0, 900), "cut short: 900 of the 1223 bytes"},
        {"cut without a tag to tell", untagged.substr(0, 611), nullptr},
        {"not a sound at all", "just some text under a sound's name\n", nullptr},
        {"empty", "", nullptr},
        {"only an ID3v2 tag", id3Tag(20), nullptr},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("sound.mp3", c.bytes);
        std::string error;
        EXPECT_EQ(stage::checkSoundLength(folder.file("sound.mp3"), error), c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(stage::checkSoundLength(folder.file("missing.mp3"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
