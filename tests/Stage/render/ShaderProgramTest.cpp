/*
 * Checks custom shader programs: one that works, ones that fail to build and one whose file is
 * missing. Creating a program only needs its files to exist; compiling and linking happen at the
 * first draw that uses it, so build errors are looked for around draw and missing files around
 * create. A program that fails to build must not stop the drawing, as the renderer falls back to
 * its default program.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Stage/base/RefPtr.h"
#include "Stage/render/ShaderProgram.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

class ShaderProgramTest : public RenderFixture {
protected:
    /// Writes a shader file into the test's temporary folder and returns its full path.
    static std::string writeShader(const std::string& name, const std::string& source) {
        const std::string path = ::testing::TempDir() + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(path) << source;
        return path;
    }
};

TEST_F(ShaderProgramTest, TheGrayProgramDrawsTheLumaOfThePicture) {
    RefPtr<ShaderProgram> gray(ShaderProgram::create("shaders/shaderGray.vsh", "shaders/shaderGray.fsh"));
    ASSERT_TRUE(gray);
    RefPtr<Texture2D> texture(fixtureTexture("fourColors.png"));
    DrawList list;
    addQuad(list, {0, 60, 40, 40}, {255, 255, 255, 255}, texture.get(), gray.get());
    // Each channel becomes the weighted sum: pure red gives 0.299 * 255 = 76, green 150, blue 29,
    // and white stays 255 because the weights add up to 1.
    const Image image = draw(list);
    // 0.299 red, 0.587 green, 0.114 blue.
    EXPECT_TRUE(pixelNear(image, 4, 4, {76, 76, 76, 255}));
    EXPECT_TRUE(pixelNear(image, 35, 4, {150, 150, 150, 255}));
    EXPECT_TRUE(pixelNear(image, 4, 35, {29, 29, 29, 255}));
    EXPECT_TRUE(pixelNear(image, 35, 35, {255, 255, 255, 255}));
}

TEST_F(ShaderProgramTest, AProgramThatDoesNotBuildIsLoggedOnceByNameAndTheDefaultDraws) {
    // This vertex shader is valid, so both failures below come from the fragment side.
    const std::string vertex = writeShader("ok.vsh",
                                           "attribute vec4 a_position; attribute vec4 a_color;\n"
                                           "uniform mat4 u_projection; varying vec4 v_color;\n"
                                           "void main() { gl_Position = u_projection * a_position; "
                                           "v_color = a_color; }\n");
    struct Case {
        const char* name;
        std::string fragment;
        const char* expectedWords;
    };
    // The second fragment shader compiles by itself; it fails only at linking, because it reads a
    // varying the vertex shader does not declare.
    const Case cases[] = {
        {"syntax error",
         writeShader("broken.fsh", "precision mediump float;\nvoid main() { gl_FragColor = ; }\n"),
         "cannot compile"},
        {"varying the vertex side lacks",
         writeShader("unlinked.fsh",
                     "precision mediump float; varying vec4 v_missing;\n"
                     "void main() { gl_FragColor = v_missing; }\n"),
         "cannot link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<ShaderProgram> program(ShaderProgram::create(vertex, c.fragment));
        ASSERT_TRUE(program) << "the files exist; building waits for the first draw";
        DrawList list;
        addQuad(list, {0, 0, 100, 100}, {0, 0, 255, 255}, nullptr, program.get());

        // Capturing starts after create and spans both draws, so a program rebuilt or reported
        // again in the second frame would add a second line.
        LogCapture log;
        const Image image = draw(list);
        draw(list);
        ASSERT_EQ(log.lines().size(), 1u) << "one line, not one per frame";
        EXPECT_EQ(log.levels()[0], LogLevel::Error);
        // The line must hold both paths, as either file can be the cause.
        EXPECT_NE(log.lines()[0].find(c.expectedWords), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(vertex), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.fragment), std::string::npos) << log.lines()[0];
        EXPECT_TRUE(pixelNear(image, 50, 50, {0, 0, 255, 255})) << "drawn with the default program";
    }
}

TEST_F(ShaderProgramTest, AMissingFileGivesNoProgramAndALineNamingIt) {
    LogCapture log;
    EXPECT_FALSE(ShaderProgram::create("shaders/shaderGray.vsh", "shaders/nowhere.fsh"));
    // Only one of the two files is missing, and a single line has to name that one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("shaders/nowhere.fsh"), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace stage
