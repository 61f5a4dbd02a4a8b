#include "Stage/render/DrawList.h"

namespace stage {

void DrawList::clear() {
    _commands.clear();
    _vertices.clear();
    _indices.clear();
}

void DrawList::addTriangles(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                            const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount) {
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    const auto first = static_cast<uint32_t>(_indices.size());
    for (size_t i = 0; i < indexCount; ++i) _indices.push_back(base + indices[i]);

    if (!_commands.empty()) {
        DrawCommand& last = _commands.back();
        if (last.texture == texture && last.shader == shader && last.blend == blend) {
            last.indexCount += static_cast<uint32_t>(indexCount);
            return;
        }
    }
    _commands.push_back({texture, shader, blend, first, static_cast<uint32_t>(indexCount)});
}

void DrawList::addQuad(const Texture2D* texture, const ShaderProgram* shader, BlendMode blend,
                       const Vertex (&corners)[4]) {
    static constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(texture, shader, blend, corners, 4, kQuadIndices, 6);
}

}  // namespace stage
