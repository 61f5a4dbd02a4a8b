#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "Model/World.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "app/DesktopRun.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

/// The desktop game in a real window with no sound device to play on: SDL's silent driver asked
/// for by name, or a driver that does not exist.
class DesktopNoSoundTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no display to open a window on: run under xvfb-run (bash scripts/test.sh does)";
        // Each test is its own process under ctest, so the variable leaks nowhere.
        ::setenv("SDL_AUDIODRIVER", GetParam(), 1);
    }
    void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }

    /// Runs the desktop loop until `done` holds or `seconds` of real time have passed.
    template <typename Condition>
    static bool runUntil(DesktopRun& game, Condition done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            if (!game.runOnce()) return false;
        }
        return done();
    }

    static void pressSpace(DesktopRun& game) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(game.desktop().window().sdlWindow());
            event.key.keysym.sym = SDLK_SPACE;
            event.key.keysym.scancode = SDL_SCANCODE_SPACE;
            SDL_PushEvent(&event);
        }
    }
};

TEST_P(DesktopNoSoundTest, TheGameStartsAndPlaysSilentlyAndSaysSoInOneLine) {
    TempFolder data;
    LogCapture log;
    ProgramOptions options;
    options.dataDir = data.path().string();
    options.pieces = std::string(12, 'O');
    std::unique_ptr<DesktopRun> game = DesktopRun::start(options);
    ASSERT_NE(game, nullptr);
    // The logo, the loading screen (the sounds are decoded there) and the countdown, in real time.
    ASSERT_TRUE(runUntil(
        *game, [] { return g_logic && g_logic->canTouch(); }, 30.0))
        << "no piece ever fell";
    const int pieces = g_logic->getPieceCount();
    pressSpace(*game);
    EXPECT_TRUE(runUntil(
        *game, [&] { return g_logic->getPieceCount() == pieces + 1; }, 5.0))
        << "the hard drop (and its sound) never came";
    game.reset();

    // One line from the sound driver, and no sound refused on the silent driver.
    std::string audioLines;
    for (const std::string& line : log.lines()) {
        if (line.find("audio:") != std::string::npos) audioLines += line + "\n";
    }
    EXPECT_EQ(log.countContaining("audio:"), 1) << audioLines;
    EXPECT_EQ(log.countContaining("audio: no sound device"), 1) << audioLines;
}

INSTANTIATE_TEST_SUITE_P(Drivers, DesktopNoSoundTest, ::testing::Values("dummy", "nosuchdriver"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param) == "dummy" ? "SilentDriverByName"
                                                                        : "DriverThatDoesNotExist";
                         });

}  // namespace
