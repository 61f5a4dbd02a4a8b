/*
 * Builds the list a renderer draws from: commands over shared vertex and index arrays, plus the
 * off-screen passes that come first. Boxes become quads and quads become triangles, so all
 * geometry enters through `addTriangles`, which alone decides whether to extend the last command
 * or start another. The clip set beforehand is stamped on commands as they start. Separately, the
 * target area and pixel size give the scale for converting between design points and pixels, and
 * must be set before those conversions yield anything.
 */
#include "Stage/render/DrawList.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Stage/math/ColorMath.h"
#include "Stage/render/Texture2D.h"

namespace stage {

// Alpha itself stays as it is. For example (200, 100, 0, 128) becomes (100, 50, 0, 128).
Color4B premultipliedColor(const Color4B& straight) {
    return {multiplyBytes(straight.r, straight.a), multiplyBytes(straight.g, straight.a),
            multiplyBytes(straight.b, straight.a), straight.a};
}

void DrawList::clear() {
    _commands.clear();
    _vertices.clear();
    _indices.clear();
    _passes.clear();
    // The clip does not survive a clear, so a caller that wants one must set it again afterwards.
    _clip = {};
    _hasClippedCommands = false;
}

void DrawList::setTargetPixels(const Rect& area, int width, int height) {
    _targetArea = area;
    _targetWidth = width;
    _targetHeight = height;
}

PixelBox DrawList::pixelsCovering(const Rect& area) const {
    if (!hasTargetPixels()) return {};
    const float pointsX = _targetArea.size.width / static_cast<float>(_targetWidth);
    const float pointsY = _targetArea.size.height / static_cast<float>(_targetHeight);
    // Measured in pixels. An edge computed as 19.9999 instead of 20 would otherwise floor to 19
    // and take in a whole extra column.
    constexpr float kSlack = 1e-3f;
    // With 100 points across 200 pixels a pixel is 0.5 points, so an area from x = 10 to 20.2 runs
    // from pixel 20 to ceil(40.4 - 0.001) = 41, a width of 21.
    const float left = std::floor((area.getMinX() - _targetArea.getMinX()) / pointsX + kSlack);
    const float bottom = std::floor((area.getMinY() - _targetArea.getMinY()) / pointsY + kSlack);
    const float right = std::ceil((area.getMaxX() - _targetArea.getMinX()) / pointsX - kSlack);
    const float top = std::ceil((area.getMaxY() - _targetArea.getMinY()) / pointsY - kSlack);
    // An area without extent that lies on a pixel edge ends up here, since the slack pulls both
    // sides to the same pixel.
    if (right <= left || top <= bottom) return {};
    return {static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right - left),
            static_cast<int>(top - bottom)};
}

// Goes back from pixels to points with the same scale as `pixelsCovering`. Because that one rounds
// outwards, a round trip can return a larger area: 10 to 20.2 comes back as 10 to 20.5.
Rect DrawList::areaOf(const PixelBox& box) const {
    if (!hasTargetPixels()) return {};
    const float pointsX = _targetArea.size.width / static_cast<float>(_targetWidth);
    const float pointsY = _targetArea.size.height / static_cast<float>(_targetHeight);
    return {_targetArea.getMinX() + static_cast<float>(box.x) * pointsX,
            _targetArea.getMinY() + static_cast<float>(box.y) * pointsY,
            static_cast<float>(box.width) * pointsX, static_cast<float>(box.height) * pointsY};
}

void DrawList::addPass(const OffscreenPass& pass) {
    assert(pass.target && pass.content && pass.content != this && "a pass draws another list into a target");
    _passes.push_back(pass);
}

void DrawList::addTriangles(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                            const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                            size_t indexCount) {
    assert(vertexCount <= kMaxVerticesPerCommand && "split the geometry: one append must fit 16-bit indices");
    // Nothing to draw must not start a command: it would cost a draw call and break a batch.
    if (indexCount == 0) return;

    const auto vertexStart = static_cast<uint32_t>(_vertices.size());
    bool extendsLast = false;
    // A new command keeps the last one's base vertex while its vertices stay within 16-bit reach,
    // so the renderer points the attributes once per 65,536 vertices rather than once per command:
    // re-pointing them makes the GL driver redo its vertex set-up on the next draw.
    uint32_t baseVertex = vertexStart;
    // A picture in a shared page draws with the page, so neighbours in one page batch.
    const Texture2D* drawn = texture ? texture->drawnTexture() : nullptr;
    if (!_commands.empty()) {
        const DrawCommand& last = _commands.back();
        // Counts from the base to the end of the new vertices. From base 0, four vertices starting
        // at 65,534 would end at 65,538, so they get a new base and a new command.
        const bool reachable = vertexStart + vertexCount - last.baseVertex <= kMaxVerticesPerCommand;
        if (reachable) baseVertex = last.baseVertex;
        extendsLast = reachable && last.texture == drawn && last.shader == shader && last.blend == blend &&
                      last.clip == _clip;
    }
    if (!extendsLast) {
        _commands.push_back(
            {drawn, shader, blend, baseVertex, static_cast<uint32_t>(_indices.size()), 0, true, _clip});
        if (_clip.width > 0 && _clip.height > 0) _hasClippedCommands = true;
    }
    // Taken only after the possible `push_back`, which may move the commands in memory.
    DrawCommand& command = _commands.back();
    // Starts true and can only turn false: one translucent vertex settles it for the whole
    // command, and later appends skip the scan.
    command.opaqueColours = command.opaqueColours && std::all_of(vertices, vertices + vertexCount,
                                                                 [](const Vertex& v) { return v.a == 255; });

    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    // Rewrites the stored copies, leaving the caller's vertices alone. The mapping comes from the
    // picture's own texture, not from the page in `drawn`.
    if (texture && texture->isInPage()) {
        for (size_t i = vertexStart; i < _vertices.size(); ++i) {
            _vertices[i].u = texture->pageU(_vertices[i].u);
            _vertices[i].v = texture->pageV(_vertices[i].v);
        }
    }
    // Shifts the caller's indices to count from the command's base: with base 0 and 8 vertices
    // already stored, index 2 is written as 10.
    const auto offset = static_cast<uint16_t>(vertexStart - command.baseVertex);
    for (size_t i = 0; i < indexCount; ++i) {
        assert(indices[i] < vertexCount && "an index points past the vertices of its own append");
        _indices.push_back(static_cast<uint16_t>(offset + indices[i]));
    }
    command.indexCount += static_cast<uint32_t>(indexCount);
}

void DrawList::addQuad(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                       const Vertex (&corners)[4]) {
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(texture, shader, blend, corners, 4, kQuadIndices, 6);
}

void DrawList::addBox(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                      const AffineTransform& nodeToWorld, const Size& size, const Color4B& color,
                      const TexCoordBox& texCoords) {
    // The colour goes into the vertices unchanged, so it must already suit `blend`.
    const auto corner = [&](float x, float y, float u, float v) {
        const Vec2 world = nodeToWorld.apply(Vec2(x, y));
        return Vertex{world.x, world.y, color.r, color.g, color.b, color.a, u, v};
    };
    const Vertex corners[4] = {corner(0, 0, texCoords.left, texCoords.bottom),
                               corner(size.width, 0, texCoords.right, texCoords.bottom),
                               corner(size.width, size.height, texCoords.right, texCoords.top),
                               corner(0, size.height, texCoords.left, texCoords.top)};
    addQuad(texture, shader, blend, corners);
}

}  // namespace stage
