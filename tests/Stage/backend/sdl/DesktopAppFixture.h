#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Stage/backend/sdl/DesktopApp.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"

/// A real desktop app in a real window, on SDL's silent audio driver, with its preference folder
/// under a scratch data home. Skips when there is no display at all; scripts/test.sh gives one with
/// Xvfb.
///
/// The window is given the keyboard focus outright: on a display without a window manager the
/// focus otherwise follows the pointer, and a window that loses it, even for a moment while it is
/// resized, sends its game to the background.
class DesktopAppFixture : public testing::Test {
protected:
    // Real time for the X server to carry out what a test asked of it: far more passes than needed.
    static constexpr int kPatiencePasses = 300;

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
            GTEST_SKIP() << "no display to open a window on: run under xvfb-run (bash scripts/test.sh does)";
        }
        dataHome_ = std::filesystem::temp_directory_path() /
                    ("vantor-desktop-" + std::to_string(::getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataHome_);
        ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
        // The game's design, whatever an earlier test of this process chose.
        engine().view().setDesignResolutionSize(720, 1280, stage::ResolutionPolicy::FixedWidth);
        openApp(stage::WindowSettings{});
    }

    /// Opens the app (closing the one open before) with a window of `window`.
    void openApp(const stage::WindowSettings& window) {
        app_.reset();
        stage::DesktopSettings settings;
        settings.window = window;
        settings.audioDriver = "dummy";
        app_ = stage::DesktopApp::open(settings);
        ASSERT_NE(app_, nullptr) << "a display is there, so the window must open";
        SDL_Window* sdlWindow = app_->window().sdlWindow();
        ASSERT_EQ(SDL_SetWindowInputFocus(sdlWindow), 0) << SDL_GetError();
        ASSERT_TRUE(runUntil([&] { return (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0; }))
            << "the window never got the focus";
    }

    /// Runs the loop until `done` holds, for at most `kPatiencePasses` passes.
    template <typename Condition>
    bool runUntil(Condition done) {
        for (int pass = 0; pass < kPatiencePasses && !done(); ++pass) {
            if (!app_->runOnce()) return false;
        }
        return done();
    }

    /// Runs the loop until `frames` engine frames have run in the foreground.
    bool runFrames(uint64_t frames) {
        const uint64_t until = engine().frameCount() + frames;
        return runUntil([&] { return engine().frameCount() >= until; });
    }

    void TearDown() override {
        app_.reset();
        stage::AutoreleasePool::instance().drain();
        std::error_code ignored;
        if (!dataHome_.empty()) std::filesystem::remove_all(dataHome_, ignored);
    }

    /// Pushes a window event for the app's window, as the system would send it.
    void pushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = app_->window().windowId();
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    /// Pushes a left-button event at a design point, through the window's letterbox.
    void pushMouse(Uint32 type, const stage::Vec2& designPoint) {
        const stage::Vec2 at = app_->letterbox().toWindow(designPoint);
        SDL_Event event{};
        event.type = type;
        event.button.windowID = app_->window().windowId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(at.x);
        event.button.y = static_cast<int>(at.y);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static stage::Engine& engine() { return stage::Engine::instance(); }

    std::filesystem::path dataHome_;
    std::unique_ptr<stage::DesktopApp> app_;
};
