#include <cstdlib>
#include <string>

#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/io/FileUtils.h"
#include "tests/Stage/backend/TestScene.h"
#include "tests/Stage/backend/sdl/DesktopAppFixture.h"
#include "tests/Stage/backend/sdl/ExternalTool.h"
#include "tests/golden/GoldenImage.h"

namespace stage {
namespace {

/// The `width` x `height` pixels of `image` from (`x`, `y`), rows from the top.
Image crop(const Image& image, int x, int y, int width, int height) {
    Image part{width, height, {}};
    for (int row = 0; row < height; ++row) {
        const auto start = image.pixels.begin() + ((static_cast<ptrdiff_t>(y) + row) * image.width + x) * 4;
        part.pixels.insert(part.pixels.end(), start, start + static_cast<ptrdiff_t>(width) * 4);
    }
    return part;
}

/// The headless backend's test scene in a real desktop window, compared with the reference
/// pictures the headless backend made: both backends must draw the same pixels.
class DesktopScreenshotTest : public DesktopAppFixture {
protected:
    void SetUp() override {
        const char* update = std::getenv("VANTOR_UPDATE_GOLDEN");
        if (update != nullptr && std::string(update) == "1") {
            GTEST_SKIP()
                << "the reference pictures are the headless backend's; refresh them with ScreenshotTest";
        }
        DesktopAppFixture::SetUp();
    }

    /// A window of `width` x `height` points showing the test scene on its 360 x 640 design.
    void showTestScene(int width, int height) {
        openApp(WindowSettings{"Vantor screenshot", width, height});
        ASSERT_FALSE(HasFatalFailure());
        engine().view().setDesignResolutionSize(360, 640, ResolutionPolicy::FixedWidth);
        engine().runWithScene(makeTestScene());
        ASSERT_TRUE(runFrames(3));
    }
};

TEST_F(DesktopScreenshotTest, TheTestSceneLooksAsTheHeadlessBackendDrawsIt) {
    struct Case {
        int width;
        int height;
        const char* reference;
    };
    const Case cases[] = {
        {360, 640, "render_scene.png"},
        {540, 960, "render_scene_540x960.png"},  // lines keep their widths in pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        showTestScene(c.width, c.height);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(matchesGolden(app_->screenshot(), c.reference));
    }
}

TEST_F(DesktopScreenshotTest, TheWindowDrawsItsOwnPictureAgainAfterAnotherContextDrew) {
    showTestScene(360, 640);
    ASSERT_FALSE(HasFatalFailure());
    // Twice in a row: the window's context is current already.
    EXPECT_TRUE(matchesGolden(app_->screenshot(), "render_scene.png"));
    EXPECT_TRUE(matchesGolden(app_->screenshot(), "render_scene.png"));
    // After SDL's own renderer drew into a window of its own, with a context of its own.
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer = SDL_CreateRenderer(other, -1, SDL_RENDERER_ACCELERATED);
    if (renderer) {
        SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
        SDL_RenderClear(renderer);
        SDL_RenderFlush(renderer);
        EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
        EXPECT_TRUE(matchesGolden(app_->screenshot(), "render_scene.png"));
        SDL_DestroyRenderer(renderer);
    }
    SDL_DestroyWindow(other);
    if (!renderer) GTEST_SKIP() << "SDL has no opengl renderer here: " << SDL_GetError();
}

TEST_F(DesktopScreenshotTest, AWiderWindowShowsTheSceneBetweenBlackBars) {
    if (!hasTool("import"))
        GTEST_SKIP() << "ImageMagick's import is not installed (see scripts/debian-packages.txt)";
    showTestScene(360, 640);
    ASSERT_FALSE(HasFatalFailure());
    SDL_SetWindowSize(app_->window().sdlWindow(), 720, 640);
    ASSERT_TRUE(runUntil([&] { return app_->window().drawableSize() == Size(720, 640); }));
    // Frames drawn at the new size, shown on the X server.
    ASSERT_TRUE(runFrames(3));

    EXPECT_EQ(app_->letterbox().viewport(), (PixelBox{180, 0, 360, 640}));
    EXPECT_TRUE(matchesGolden(app_->screenshot(), "render_scene.png")) << "the viewport alone";

    // What the X server shows in the window, read from outside.
    const std::string shot = (dataHome_ / "window.png").string();
    ASSERT_EQ(runTool({"import", "-window", std::to_string(app_->window().nativeHandle()), "png:" + shot}),
              0);
    const auto bytes = FileUtils::instance().readBytes(shot);
    ASSERT_TRUE(bytes.has_value());
    std::string error;
    const auto window = SdlPictureCodec().decode(*bytes, error);
    ASSERT_TRUE(window.has_value()) << error;
    ASSERT_EQ(window->width, 720);
    ASSERT_EQ(window->height, 640);
    int litInBars = 0;
    for (int y = 0; y < 640; ++y) {
        for (int x : {0, 90, 179, 540, 630, 719}) {
            const Color4B pixel = window->pixelAt(x, y);
            litInBars += (pixel.r | pixel.g | pixel.b) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(litInBars, 0) << "the bars are black";
    EXPECT_TRUE(matchesGolden(crop(*window, 180, 0, 360, 640), "render_scene.png"))
        << "and the scene between them";
}

}  // namespace
}  // namespace stage
