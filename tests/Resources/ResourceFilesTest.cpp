#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>

#include "Engine/GameFiles.h"
#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/render/ShaderProgram.h"
#include "Stage/render/Texture2D.h"
#include "Stage/render/TextureCache.h"
#include "tests/Resources/ResourceFixture.h"

namespace {

using ResourceFilesTest = ResourceFixture;

stage::Texture2D* loadPicture(const std::string& file) {
    return stage::TextureCache::instance().addImage(file);
}

TEST_F(ResourceFilesTest, EveryPreloadedPictureDecodes) {
    for (std::string_view file : res) {
        const std::string name(file);
        stage::Texture2D* texture = loadPicture(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_GT(texture->getPixelsWide(), 0) << name;
        EXPECT_GT(texture->getPixelsHigh(), 0) << name;
    }
}

// Pictures the screens name outside the preload list, with the sizes the code relies on (0: any).
TEST_F(ResourceFilesTest, PicturesTheScreensNameDecodeAtTheSizesTheCodeExpects) {
    struct Case {
        const char* file;
        int width;
        int height;
    };
    const Case cases[] = {
        // The side decorations are placed for square 42-point cells.
        {"res/Room/I.png", 42, 42},
        {"res/Room/J.png", 42, 42},
        {"res/Room/L.png", 42, 42},
        {"res/Room/O.png", 42, 42},
        {"res/Room/S.png", 42, 42},
        {"res/Room/T.png", 42, 42},
        {"res/Room/Z.png", 42, 42},
        {"res/Room/G.png", 42, 42},
        {"res/Room/shadowS.png", 0, 0},
        {"res/Room/shadowZ.png", 0, 0},
        // One sprite shows the three digits in turn, so they share one size.
        {"res/Room/start3.png", 200, 240},
        {"res/Room/start2.png", 200, 240},
        {"res/Room/start1.png", 200, 240},
        {"res/Room/hold.png", 0, 0},
        {"res/Room/disHold.png", 0, 0},
        {"res/Common/9patch.png", 0, 0},
        {"res/Common/popup.png", 0, 0},
        {"res/Common/btnClose.png", 0, 0},
        {"res/Default/Button_Normal.png", 0, 0},
        {"res/Default/Button_Green.png", 0, 0},
        {"res/Default/Button_Orange.png", 0, 0},
    };
    for (const Case& c : cases) {
        stage::Texture2D* texture = loadPicture(c.file);
        ASSERT_NE(texture, nullptr) << c.file;
        if (c.width > 0) {
            EXPECT_EQ(texture->getPixelsWide(), c.width) << c.file;
            EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.file;
        }
    }
}

// Every sound decodes with the headless driver's decoder (the one the desktop mixer uses), at a
// length that suits it: short effects, and music long enough to loop through a game.
TEST_F(ResourceFilesTest, EverySoundDecodesAtAFittingLength) {
    auto& audio = stage::AudioEngine::instance();
    std::vector<std::string> files(sounds.begin(), sounds.end());
    // Played after every clearing lock, though not preloaded.
    files.push_back("sound/line-remove.mp3");
    for (const std::string& file : files) {
        ASSERT_TRUE(exists(file)) << file;
        EXPECT_TRUE(audio.preload(file)) << file;
        const float seconds = audio.getDuration(file);
        const bool music = file.find("Vantor") != std::string::npos;
        if (music) {
            EXPECT_GE(seconds, 45.0f) << file;
        } else {
            EXPECT_GT(seconds, 0.02f) << file;
            EXPECT_LE(seconds, 3.0f) << file;
        }
    }
}

// The dialog asks both tables for its four texts; each needs a canonical line with its prefix.
TEST_F(ResourceFilesTest, BothTextTablesHoldTheDialogTextsInCanonicalLines) {
    const std::pair<const char*, const char*> tables[] = {{"res/Localized_vi", "VI_"},
                                                          {"res/Localized_en", "EN_"}};
    for (const auto& [file, prefix] : tables) {
        const auto text = stage::FileUtils::instance().readText(file);
        ASSERT_TRUE(text) << file;
        for (const char* key : {"TITLE_MSG", "BTN_OK", "BTN_CANCEL", "BTN_EXIT"}) {
            const std::regex line("(^|\n)\"" + std::string(prefix) + key + "\" = \"[^\"\n]+\";(\n|$)");
            EXPECT_TRUE(std::regex_search(*text, line)) << file << " lacks " << prefix << key;
        }
    }
}

TEST_F(ResourceFilesTest, TheGrayShaderCompilesAndLinks) {
    stage::ShaderProgram* program =
        stage::ShaderProgram::create("shaders/shaderGray.vsh", "shaders/shaderGray.fsh");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(stage::OffscreenContext::acquire(), nullptr) << "the off-screen GL context is needed";
    EXPECT_NE(program->glProgram(), 0u);
    EXPECT_GE(program->textureLocation(), 0) << "the gray program must sample the node's picture";
}

}  // namespace
