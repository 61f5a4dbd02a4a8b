/*
 * Replays one of our draw lists through SDL's renderer, as the yardstick our own renderer is timed
 * against. `open` must succeed before `load`, which reads the pictures back through our GL
 * context, rebuilds them as SDL textures and flattens vertices, indices and clips into window
 * pixels. `drawFrame` then walks only that copy, so the source list is no longer needed once
 * `load` returns. `drawnPixels` draws once more and reads the result, which `differingShare` can
 * compare with our picture.
 */
#include "bench/SdlBaseline.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "Stage/render/DrawList.h"
#include "Stage/render/Texture2D.h"

namespace {

/// Our blend modes as SDL composes them; premultiplied colours and pictures on both sides.
SDL_BlendMode sdlBlend(stage::BlendMode blend) {
    switch (blend) {
        case stage::BlendMode::Premultiplied:
            // The source colour is not multiplied by its alpha again: half-transparent red (0.5,
            // 0, 0, 0.5) over white gives (1, 0.5, 0.5). SDL's stock blend mode would multiply it
            // a second time and darken it.
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        case stage::BlendMode::Alpha:
            // Only the colour is scaled by the source alpha. Alpha itself keeps factor one, so 0.5
            // over an opaque 1 stays 0.5 + 0.5 = 1, not 0.25 + 0.5 = 0.75.
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        case stage::BlendMode::Additive:
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        case stage::BlendMode::Opaque:
            break;
    }
    return SDL_BLENDMODE_NONE;
}

/// A texture's pixels as our GL holds them, rows in upload order (the picture's top first).
std::vector<uint8_t> readTexture(const stage::Texture2D& texture) {
    // OpenGL ES 2 cannot read a texture directly, so it is attached to a temporary framebuffer and
    // read from there. The caller's binding is saved here and put back at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.glName(), 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(texture.getPixelsWide()) * texture.getPixelsHigh() * 4);
    glReadPixels(0, 0, texture.getPixelsWide(), texture.getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

}  // namespace

SdlBaseline::~SdlBaseline() {
    // Textures belong to the renderer and the renderer to the window, so they go in that order.
    // The null checks cover an `open` that stopped partway.
    for (SDL_Texture* texture : _textures) SDL_DestroyTexture(texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
}

bool SdlBaseline::open(int width, int height, int x, int y) {
    _width = width;
    _height = height;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        _error = std::string("SDL has no video (no display? run under xvfb-run): ") + SDL_GetError();
        return false;
    }
    _window = SDL_CreateWindow("baseline", x, y, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
    if (!_window) {
        _error = std::string("SDL cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Linear filtering, as our textures sample; no vsync, so frames are timed, not paced.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // SDL reads this hint when the renderer is created and the filtering hint when each texture
    // is, so both must be set before those calls.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    for (const char* driver : {"opengl", "opengles2"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (_renderer) break;
    }
    SDL_RendererInfo info{};
    // The driver hint is only a preference: SDL may fall back to another accelerated driver, so
    // the name of the one it made is checked too.
    if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0 ||
        (std::string(info.name) != "opengl" && std::string(info.name) != "opengles2")) {
        _error = std::string("SDL has no accelerated GL renderer: ") + SDL_GetError();
        return false;
    }
    _driver = info.name;
    int pixelsWide = 0, pixelsHigh = 0;
    SDL_GetRendererOutputSize(_renderer, &pixelsWide, &pixelsHigh);
    if (pixelsWide != width || pixelsHigh != height) {
        _error = "SDL's window draws " + std::to_string(pixelsWide) + " x " + std::to_string(pixelsHigh) +
                 " pixels, not " + std::to_string(width) + " x " + std::to_string(height) +
                 " (a screen too small for it?)";
        return false;
    }
    // Looked up only now because it needs a current GL context, which creating the renderer has
    // provided.
    _glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (!_glFinish) _error = "SDL's GL has no glFinish";
    return _glFinish != nullptr;
}

bool SdlBaseline::load(const stage::DrawList& list, const stage::Rect& visibleArea) {
    // Read from our context first; SDL's calls below make its own current.
    std::map<const stage::Texture2D*, std::vector<uint8_t>> pictures;
    for (const stage::DrawCommand& command : list.commands()) {
        // Commands sharing a texture cause a single read-back.
        if (command.texture && !pictures.count(command.texture)) {
            pictures[command.texture] = readTexture(*command.texture);
        }
    }
    const float toPixelsX = static_cast<float>(_width) / visibleArea.size.width;
    const float toPixelsY = static_cast<float>(_height) / visibleArea.size.height;
    for (SDL_Texture* texture : _textures) SDL_DestroyTexture(texture);
    _textures.clear();
    std::map<const stage::Texture2D*, SDL_Texture*> made;
    for (const auto& [texture, pixels] : pictures) {
        // This packed format lies in memory as R, G, B, A bytes on little-endian machines,
        // matching what `readTexture` returns.
        SDL_Texture* copy = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                              texture->getPixelsWide(), texture->getPixelsHigh());
        if (!copy || SDL_UpdateTexture(copy, nullptr, pixels.data(), texture->getPixelsWide() * 4) != 0) {
            _error = std::string("SDL cannot make a texture: ") + SDL_GetError();
            return false;
        }
        _textures.push_back(copy);
        made[texture] = copy;
    }
    _vertices.clear();
    for (const stage::Vertex& v : list.vertices()) {
        // Flips y about the top of the visible area: with a top of 1280 and a scale of 1, y = 1200
        // lands on row 80.
        _vertices.push_back(
            {{(v.x - visibleArea.getMinX()) * toPixelsX, (visibleArea.getMaxY() - v.y) * toPixelsY},
             {v.r, v.g, v.b, v.a},
             {v.u, v.v}});
    }
    _commands.clear();
    // Clips are flipped as whole rectangles: in a window 1280 high, one at y = 100 with height 200
    // starts at row 1280 - 100 - 200 = 980.
    for (const stage::DrawCommand& command : list.commands()) {
        Command copy;
        copy.texture = command.texture ? made.at(command.texture) : nullptr;
        copy.blend = sdlBlend(command.blend);
        // The list counts pixel rows from the bottom, SDL from the top.
        copy.clip = {command.clip.x, _height - command.clip.y - command.clip.height, command.clip.width,
                     command.clip.height};
        // SDL's geometry call takes no base vertex, so it is added to each index here: base 400
        // and index 3 become 403.
        for (uint32_t i = 0; i < command.indexCount; ++i) {
            copy.indices.push_back(
                static_cast<int>(command.baseVertex + list.indices()[command.firstIndex + i]));
        }
        _commands.push_back(std::move(copy));
    }
    // The first frame uploads the pictures: not one to time.
    drawFrame();
    return true;
}

void SdlBaseline::drawFrame() {
    // The previous frame may have left a clip set; clearing it makes the renderer agree with
    // `clipped` starting as null below.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const SDL_Rect* clipped = nullptr;
    for (const Command& command : _commands) {
        const SDL_Rect* clip = command.clip.w > 0 && command.clip.h > 0 ? &command.clip : nullptr;
        // Touches SDL's clip state only on a real change: two unclipped commands in a row, or two
        // with equal rectangles, skip the call.
        if (clip != clipped && !(clip && clipped && SDL_RectEquals(clip, clipped))) {
            SDL_RenderSetClipRect(_renderer, clip);
            clipped = clip;
        }
        // SDL takes the blend mode from the texture when there is one and from the draw state
        // otherwise. It is set per command because commands sharing a texture may blend
        // differently.
        if (command.texture) {
            SDL_SetTextureBlendMode(command.texture, command.blend);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, command.blend);
        }
        SDL_RenderGeometry(_renderer, command.texture, _vertices.data(), static_cast<int>(_vertices.size()),
                           command.indices.data(), static_cast<int>(command.indices.size()));
    }
    // SDL batches its draws, so they must be handed to the GL first; otherwise `_glFinish` would
    // return before the frame's work was even submitted. Nothing is presented, which leaves the
    // frame in the back buffer.
    SDL_RenderFlush(_renderer);
    _glFinish();
}

std::vector<uint8_t> SdlBaseline::drawnPixels() {
    std::vector<uint8_t> pixels(static_cast<size_t>(_width) * _height * 4);
    drawFrame();
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), _width * 4);
    return pixels;
}

double SdlBaseline::differingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                   int tolerance) {
    // Empty pictures count as wholly different too, which also keeps the division below from
    // dividing by zero.
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            // With a tolerance of 8, 100 against 108 passes and 100 against 109 differs. The break
            // counts a pixel once however many of its channels are off.
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.size() / 4);
}
