#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Model/Utility.h"
#include "Model/World.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "app/DesktopRun.h"
#include "tests/Stage/backend/sdl/ExternalTool.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

/// The desktop game in a real window (under Xvfb when there is no display), played from outside
/// with xdotool as a player's mouse and keyboard would play it, and photographed from the X server
/// with ImageMagick's import. The pictures stay in the build tree for looking at.
class DesktopPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no display to open a window on: run under xvfb-run (bash scripts/test.sh does)";
        for (const char* tool : {"xdotool", "import"}) {
            if (!hasTool(tool)) GTEST_SKIP() << tool << " is not installed (see scripts/debian-packages.txt)";
        }
        ProgramOptions options;
        options.dataDir = data_.path().string();
        options.pieces = std::string(12, 'O');
        game_ = DesktopRun::start(options);
        ASSERT_NE(game_, nullptr);
        SDL_SetWindowInputFocus(game_->desktop().window().sdlWindow());
        // The logo, the loading screen and the countdown, in real time.
        ASSERT_TRUE(runUntil([] { return g_logic && g_logic->canTouch(); }, 30.0)) << "no piece ever fell";
    }
    void TearDown() override { game_.reset(); }

    /// Runs the desktop loop until `done` holds or `seconds` have passed.
    template <typename Condition>
    bool runUntil(Condition done, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            if (!game_->runOnce()) return false;
        }
        return done();
    }
    /// A few passes, for the X server's events to come in.
    void settle() {
        for (int i = 0; i < 6; ++i) game_->runOnce();
    }

    std::string windowId() const { return std::to_string(game_->desktop().window().nativeHandle()); }
    /// The mouse to a design point, at the window position the letterbox puts it.
    int mouseTo(float x, float y) {
        const stage::Vec2 at = game_->desktop().letterbox().toWindow(stage::Vec2(x, y));
        return runTool({"xdotool", "mousemove", "--sync", "--window", windowId(),
                        std::to_string(std::lround(at.x)), std::to_string(std::lround(at.y))});
    }
    void photograph(const std::string& name) {
        const std::string folder = VANTOR_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        settle();
        EXPECT_EQ(runTool({"import", "-window", windowId(), folder + "/" + name + ".png"}), 0) << name;
    }

    static int column() { return Utility::getCoordinates(g_logic->getLogic().getBrick().id).col; }

    TempFolder data_;
    std::unique_ptr<DesktopRun> game_;
};

TEST_F(DesktopPlayTest, TheMouseDragsOneColumnPer44PointsAndTheKeysMoveAndDrop) {
    // An O spawns with its left column at 5.
    ASSERT_EQ(column(), 5);
    photograph("desktop_spawned");

    // Pressed in the middle of the board, then three steps of 50 design points to the left, each
    // its own mouse motion: one column each. A last 40 points are not enough for a fourth.
    ASSERT_EQ(mouseTo(400, 700), 0);
    ASSERT_EQ(runTool({"xdotool", "mousedown", "1"}), 0);
    settle();
    for (const float x : {350.0f, 300.0f, 250.0f, 210.0f}) {
        ASSERT_EQ(mouseTo(x, 700), 0);
        settle();
    }
    EXPECT_TRUE(runUntil([] { return column() == 2; })) << "column " << column();
    ASSERT_EQ(runTool({"xdotool", "mouseup", "1"}), 0);
    settle();
    EXPECT_EQ(column(), 2) << "the lift neither moves nor turns a dragged piece";
    photograph("desktop_dragged");

    // The keyboard: Right moves one column, Space drops it to the floor.
    ASSERT_EQ(runTool({"xdotool", "key", "Right"}), 0);
    EXPECT_TRUE(runUntil([] { return column() == 3; })) << "column " << column();
    const int pieces = g_logic->getPieceCount();
    ASSERT_EQ(runTool({"xdotool", "key", "space"}), 0);
    EXPECT_TRUE(runUntil([&] { return g_logic->getPieceCount() == pieces + 1; })) << "no drop";
    for (const int row : {22, 23}) {
        for (const int col : {3, 4}) {
            EXPECT_EQ(g_logic->getPiece(Utility::getId(row, col)).type, 3)
                << "row " << row << " column " << col;
        }
    }
    photograph("desktop_dropped");
}

}  // namespace
