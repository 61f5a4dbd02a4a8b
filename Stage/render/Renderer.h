#pragma once

#include <cstdint>
#include <optional>

#include "Stage/base/RefPtr.h"
#include "Stage/math/Color4F.h"
#include "Stage/math/Rect.h"
#include "Stage/render/PixelBox.h"
#include "Stage/render/ShaderProgram.h"
#include "Stage/render/Texture2D.h"

namespace stage {

class DrawList;

/// Turns a draw list into pixels with GL ES 2 calls (the subset WebGL offers too): one draw call
/// per command of the list, in the list's order. Two things give the same pixels for less work: a
/// list that begins with one rectangle of one opaque colour over the whole area (a backdrop) is
/// cleared to that colour instead of drawing it, and a command that hides what lies under it (opaque
/// colours, an opaque picture of its own or none, the default program) draws without blending.
/// Every backend that draws with a GPU uses this same code; the backend makes its GL context and
/// framebuffer current before it creates the renderer and for every `render`.
///
/// The default programs come from "shaders/textured.vsh" / "shaders/textured.fsh" (commands with a
/// picture) and "shaders/colored.vsh" / "shaders/colored.fsh" (plain colour), found through
/// `FileUtils`.
class Renderer {
public:
    /// Builds the default programs in the current GL context.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// False when a default program could not be read or built (already logged); `render` then only
    /// clears.
    bool isReady() const { return _ready; }

    /// The colour the target is cleared to before each frame; opaque black by default.
    void setClearColor(const Color4F& color) { _clearColor = color; }

    /// Draws the off-screen passes of `list` first (each into its own target, nested ones before
    /// the pass that holds them), then clears the bound framebuffer and draws `list`, mapping
    /// `visibleArea` (design points, y upwards) onto the whole viewport of `viewportWidth` x
    /// `viewportHeight` pixels. `scissor` is the scissor box the caller has switched on (a
    /// letterbox), none when the caller has the scissor test off: GL is not asked for it (in a
    /// browser each ask waits for the GPU), clipped commands are cut to it. The bound framebuffer
    /// and the scissor are as they were after.
    void render(const DrawList& list, const Rect& visibleArea, int viewportWidth, int viewportHeight,
                const PixelBox& scissor = {});

    /// Draw calls made by the last `render`, its off-screen passes included.
    unsigned drawCallCount() const { return _drawCalls; }
    /// The part of `drawCallCount` that drew off-screen passes.
    unsigned offscreenDrawCallCount() const { return _offscreenDrawCalls; }

private:
    /// The program a command draws with: its own when it built, else the default of its kind.
    unsigned programFor(const ShaderProgram* shader, bool textured, const ShaderProgram*& used) const;
    /// Draws the passes of `list` (theirs first) into their targets; leaves a target bound.
    void drawPasses(const DrawList& list);
    /// Clears the bound framebuffer to `clearColor` (none: not at all, the content covers every
    /// pixel), or to the list's backdrop where it begins with one that covers `area`, then draws
    /// the rest of the list with `drawCommands`.
    void clearAndDrawCommands(const DrawList& list, const Rect& area, std::optional<Color4F> clearColor,
                              const PixelBox& scissor);
    /// Uploads the vertices and indices of `list` and draws its commands into the bound
    /// framebuffer, `area` filling the viewport, the first `skippedIndices` of the first command left
    /// out; `scissor` is the box the scissor test is on with now, none when it is off.
    void drawCommands(const DrawList& list, const Rect& area, uint32_t skippedIndices, const PixelBox& scissor);

    bool _ready = false;
    Color4F _clearColor = Color4F::black();
    RefPtr<ShaderProgram> _texturedProgram;
    RefPtr<ShaderProgram> _coloredProgram;
    /// Bound for commands without a picture, so a custom program that samples still sees white.
    RefPtr<Texture2D> _whiteTexture;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    unsigned _drawCalls = 0;
    unsigned _offscreenDrawCalls = 0;
    bool _reportedGlError = false;
    /// Frames between two looks at GL's error flag.
    static constexpr unsigned kFramesPerErrorCheck = 60;
    unsigned _framesSinceErrorCheck = 0;
};

}  // namespace stage
