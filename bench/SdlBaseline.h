#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Stage/math/Rect.h"

namespace stage {
class DrawList;
}

/// The baseline every drawing figure is compared with: SDL's own accelerated renderer (its
/// "opengl" driver, else "opengles2") drawing a copy of one of our draw lists into a render target
/// of the same size, with the same pictures and the same premultiplied blending.
///
/// It lives on a thread of its own, with a hidden window and GL context of its own, so that SDL's
/// idea of the current context never meets our off-screen one. Needs an X display (Xvfb will do).
class SdlBaseline {
public:
    SdlBaseline() = default;
    ~SdlBaseline();
    SdlBaseline(const SdlBaseline&) = delete;
    SdlBaseline& operator=(const SdlBaseline&) = delete;

    /// Opens the window and the renderer with a `width` x `height` pixel target. False with
    /// `error()` set when SDL cannot.
    bool open(int width, int height);

    /// Copies `list`: its vertices mapped from `visibleArea` (design points, y upwards) to target
    /// pixels (y downwards), and every picture it draws, read back from our GL textures. Call on the
    /// thread whose GL context owns them, with that context current. False with `error()` set.
    bool load(const stage::DrawList& list, const stage::Rect& visibleArea);

    /// The best of `frames` frames of drawing the copied list, in milliseconds, each waited for.
    double bestFrameMilliseconds(int frames);
    /// The target after one more frame, RGBA rows from the top.
    std::vector<uint8_t> drawnPixels();

    /// Share (0..1) of the pixels of two RGBA pictures of one size where a channel differs by more
    /// than `tolerance`; 1 when the sizes differ.
    static double differingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance);

    /// SDL's name of the driver drawing ("opengl", "opengles2").
    const std::string& driverName() const { return _driver; }
    const std::string& error() const { return _error; }

private:
    struct Command {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        std::vector<int> indices;
    };

    /// Runs `job` on the baseline's thread and waits for it.
    void onThread(const std::function<void()>& job);
    void threadMain();
    void drawFrame();

    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::function<void()> _job;
    bool _jobDone = true;
    bool _quit = false;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _target = nullptr;
    void (*_glFinish)() = nullptr;
    int _width = 0, _height = 0;
    std::vector<SDL_Texture*> _textures;
    std::vector<SDL_Vertex> _vertices;
    std::vector<Command> _commands;
    std::string _driver;
    std::string _error;
};
