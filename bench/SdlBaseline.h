#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Stage/math/Rect.h"

namespace stage {
class DrawList;
}

/// The baseline every drawing figure is compared with: SDL's own accelerated renderer (its
/// "opengl" driver, else "opengles2") drawing a copy of one of our draw lists, flat, into the back
/// buffer of a window of its own, of the size and kind ours draws into (a shown SDL window with a
/// GL context), with the same pictures and the same premultiplied blending.
///
/// It runs on the caller's thread: SDL's renderer makes its own context current whenever it
/// draws, so the caller makes its own current again (through SDL) before drawing. Needs an X
/// display (Xvfb will do).
class SdlBaseline {
public:
    SdlBaseline() = default;
    ~SdlBaseline();
    SdlBaseline(const SdlBaseline&) = delete;
    SdlBaseline& operator=(const SdlBaseline&) = delete;

    /// Opens the window, `width` x `height` pixels at (`x`, `y`), and the renderer. False with
    /// `error()` set when SDL cannot.
    bool open(int width, int height, int x = 0, int y = 0);

    /// Copies `list`: its vertices mapped from `visibleArea` (design points, y upwards) to window
    /// pixels (y downwards), and every picture it draws, read back from our GL textures. Call with
    /// the context that owns them current. False with `error()` set.
    bool load(const stage::DrawList& list, const stage::Rect& visibleArea);

    /// Draws the copied list once and waits for the GL to finish it.
    void drawFrame();
    /// The back buffer after one more frame, RGBA rows from the top.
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
        /// The command's clip in the window's pixels, rows from the top; none without a size.
        SDL_Rect clip{0, 0, 0, 0};
    };

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    void (*_glFinish)() = nullptr;
    int _width = 0, _height = 0;
    std::vector<SDL_Texture*> _textures;
    std::vector<SDL_Vertex> _vertices;
    std::vector<Command> _commands;
    std::string _driver;
    std::string _error;
};
