#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage {

class Texture2D;
class ShaderProgram;

/// One corner of a triangle, already in design points (world space, y upwards).
struct Vertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

enum class BlendMode : uint8_t {
    Alpha,          ///< straight alpha: src * a + dst * (1 - a)
    Premultiplied,  ///< src + dst * (1 - a)
    Additive,       ///< src * a + dst
    Opaque,         ///< no blending
};

/// A run of indexed triangles drawn with one texture (null for plain colour), shader and blend.
struct DrawCommand {
    const Texture2D* texture = nullptr;
    const ShaderProgram* shader = nullptr;
    BlendMode blend = BlendMode::Alpha;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// The flat list a frame's scene graph is drawn into. Nodes append triangles in drawing order; the
/// renderer turns the list into pixels. Appending with the same texture, shader and blend as the
/// previous command extends that command, so the list arrives at the renderer already batched.
class DrawList {
public:
    void clear();

    void addTriangles(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend, const Vertex* vertices,
                      size_t vertexCount, const uint32_t* indices, size_t indexCount);
    /// Corners in order bottom-left, bottom-right, top-right, top-left.
    void addQuad(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend, const Vertex (&corners)[4]);

    const std::vector<DrawCommand>& commands() const { return _commands; }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    std::vector<DrawCommand> _commands;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace stage
