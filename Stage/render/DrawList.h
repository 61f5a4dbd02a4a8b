#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Stage/math/AffineTransform.h"
#include "Stage/math/Color4B.h"
#include "Stage/math/Rect.h"
#include "Stage/math/Size.h"
#include "Stage/render/PixelBox.h"

namespace stage {

class Texture2D;
class ShaderProgram;
class RenderTarget;
class DrawList;

/// One corner of a triangle, already in design points (world space, y upwards). The colour is
/// premultiplied by its alpha for the `Premultiplied` blend (what every engine node draws with) and
/// straight for `Alpha`; it is multiplied into the texture's colour.
struct Vertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    /// Texture coordinates, 0..1; v = 0 is the picture's top row.
    float u = 0, v = 0;
};

/// How a command's pixels combine with what is already drawn. Textures hold premultiplied alpha, so
/// the engine's nodes all draw with `Premultiplied`.
enum class BlendMode : uint8_t {
    Premultiplied,  ///< src + dst * (1 - src.a): premultiplied textures and colours
    Alpha,          ///< src * src.a + dst * (1 - src.a): straight-alpha colours without a texture
    Additive,       ///< src + dst: premultiplied glows
    Opaque,         ///< no blending
};

/// The colour a node's vertices carry for a tint and an opacity (0..255): each channel times the
/// opacity, as the premultiplied blend expects.
Color4B premultipliedColor(const Color4B& straight);

/// Where a box's edges fall in its picture, in texture coordinates (0..1, v = 0 at the top row).
struct TexCoordBox {
    float left = 0, right = 1, top = 0, bottom = 1;
};

/// A run of indexed triangles drawn with one texture (null for plain colour; the page of pictures
/// that lie in a shared page, with their texture coordinates mapped into it), shader (null for the
/// renderer's default of the command's kind) and blend. Its indices count from `baseVertex`, so they
/// fit in 16 bits, the index size every GL ES 2 and WebGL device draws. Consecutive commands share
/// one base vertex while their vertices fit in 65,536 from it; a command's own vertices need not
/// start there.
struct DrawCommand {
    const Texture2D* texture = nullptr;
    const ShaderProgram* shader = nullptr;
    BlendMode blend = BlendMode::Premultiplied;
    uint32_t baseVertex = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    /// Every vertex's alpha is 255: with an opaque picture (or none) the command hides what lies
    /// under it, and the renderer spares the blending.
    bool opaqueColours = false;
    /// When it has a size, the command draws only inside these pixels of the list's target; else
    /// wherever the caller lets it.
    PixelBox clip;
};

/// A list to draw into an off-screen target before the list that holds the pass is drawn: the
/// renderer clears `target` to transparent, draws `content` (its own passes first) onto the
/// content's target pixels (`DrawList::setTargetPixels`), then records `generation` as drawn.
struct OffscreenPass {
    RenderTarget* target = nullptr;
    const DrawList* content = nullptr;
    uint64_t generation = 0;
    /// When it has a size, only these pixels of the target are drawn again (the rest keeps what the
    /// target holds); else the whole target.
    PixelBox region;
    /// The content covers what is drawn again with opaque pixels: no clear before it.
    bool opaque = false;
};

/// The flat list a frame's scene graph is drawn into. Nodes append triangles in drawing order; the
/// renderer turns the list into pixels, one draw call per command. Appending with the same texture,
/// shader and blend as the previous command extends that command, so the list arrives at the
/// renderer already batched; a command only ends early when its vertices would no longer be
/// reachable with 16-bit indices.
///
/// The list holds plain pointers to the textures and shaders of its commands: build it and draw it
/// within one frame, while the nodes that appended to it still hold them.
class DrawList {
public:
    /// The most vertices one command can reach with 16-bit indices.
    static constexpr size_t kMaxVerticesPerCommand = 65536;

    /// Empties the list of commands and passes; the pixel scale, the target pixels and whether
    /// caches are drawn through stay.
    void clear();

    /// `indices` count from the first of `vertices` (0..vertexCount-1); at most
    /// `kMaxVerticesPerCommand` vertices per call.
    void addTriangles(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                      const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount);
    /// Corners in order bottom-left, bottom-right, top-right, top-left.
    void addQuad(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                 const Vertex (&corners)[4]);
    /// A node's box from its local origin to `size`, mapped to world space by `nodeToWorld`, in one
    /// `color`, showing the part `texCoords` of `texture`.
    void addBox(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                const AffineTransform& nodeToWorld, const Size& size, const Color4B& color,
                const TexCoordBox& texCoords = {});

    /// Design points per pixel of the target the list will be drawn on (1 unless the one who builds
    /// the list says otherwise). Nodes whose sizes are given in pixels, like line widths, read it.
    void setPointsPerPixel(float pointsPerPixel) { _pointsPerPixel = pointsPerPixel; }
    float pointsPerPixel() const { return _pointsPerPixel; }

    /// The pixels the list will be drawn on: `area` (design points, y upwards) mapped onto
    /// `width` x `height` pixels. Cached nodes snap their pictures to this grid so that showing one
    /// samples each texel at a pixel's centre. Unset (0 x 0) until the one who builds the list sets it.
    void setTargetPixels(const Rect& area, int width, int height);
    const Rect& targetArea() const { return _targetArea; }
    int targetWidth() const { return _targetWidth; }
    int targetHeight() const { return _targetHeight; }
    bool hasTargetPixels() const { return _targetWidth > 0 && _targetHeight > 0; }

    /// When on, cached nodes append their subtrees' triangles directly instead of their pictures:
    /// the same frame as one flat list (to compare with, or to hand to a renderer of another kind).
    /// Off by default.
    void setDrawsCachesThrough(bool through) { _drawsCachesThrough = through; }
    bool drawsCachesThrough() const { return _drawsCachesThrough; }

    /// Commands appended from now on draw only inside `box`, pixels of the target the list is drawn
    /// on (`setTargetPixels`); a box without a size lifts the clip. Cleared with the list.
    void setClip(const PixelBox& box) { _clip = box; }
    const PixelBox& clip() const { return _clip; }
    /// True when some command of the list has a clip.
    bool hasClippedCommands() const { return _hasClippedCommands; }
    /// The target's pixels that `area` (design points) touches, outwards to whole pixels (a hair of
    /// tolerance keeps exact edges exact); none without target pixels. May reach past the target.
    PixelBox pixelsCovering(const Rect& area) const;
    /// The design points that pixels `box` of the target cover.
    Rect areaOf(const PixelBox& box) const;

    /// Appends an off-screen pass; `pass.target` and `pass.content` must outlive the drawing of this
    /// list, as the textures of its commands do.
    void addPass(const OffscreenPass& pass);
    /// In the order they were added; the renderer draws them all before this list's commands.
    const std::vector<OffscreenPass>& passes() const { return _passes; }

    const std::vector<DrawCommand>& commands() const { return _commands; }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<uint16_t>& indices() const { return _indices; }

private:
    std::vector<DrawCommand> _commands;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<OffscreenPass> _passes;
    float _pointsPerPixel = 1.0f;
    Rect _targetArea;
    int _targetWidth = 0;
    int _targetHeight = 0;
    bool _drawsCachesThrough = false;
    PixelBox _clip;
    bool _hasClippedCommands = false;
};

}  // namespace stage
