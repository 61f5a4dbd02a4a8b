#include "Stage/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <optional>

#include "Stage/base/Log.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/RenderTarget.h"
#include "Stage/render/Texture2D.h"

namespace stage {
namespace {

static_assert(sizeof(Vertex) == 20 && offsetof(Vertex, r) == 8 && offsetof(Vertex, u) == 12,
              "the attribute pointers below follow this vertex layout");

/// Column-major orthographic map of `area` onto clip space. (Kept in rows, as a matrix reads.)
// clang-format off
std::array<float, 16> orthographic(const Rect& area) {
    const float left = area.getMinX(), right = area.getMaxX();
    const float bottom = area.getMinY(), top = area.getMaxY();
    // Each side maps to -1 and 1. For x from 0 to 480 the scale is 2/480 and the offset -1, so 0
    // lands on -1, 240 on 0 and 480 on 1. An area without width or height would divide by zero.
    return {2.0f / (right - left), 0, 0, 0,
            0, 2.0f / (top - bottom), 0, 0,
            0, 0, -1, 0,
            -(right + left) / (right - left), -(top + bottom) / (top - bottom), 0, 1};
}
// clang-format on

void applyBlend(BlendMode blend) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (blend) {
        case BlendMode::Premultiplied:
            // The source colour already carries its alpha, so it is added unscaled.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        // Alpha itself combines as premultiplied, or the target's coverage would come out too low.
        case BlendMode::Alpha:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case BlendMode::Opaque:
            break;
    }
}

/// The scissor for a command clipped to `clip` (none: `scissor` alone, which is none when the
/// scissor test is off), the two cut together where both are set.
void applyClip(const PixelBox& clip, const PixelBox& scissor) {
    if (scissor.empty() && clip.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelBox box = cutTogether(scissor, clip);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
}

/// What a command draws with: no blending where it hides what lies under it (its colours and its
/// picture opaque, the default program), which gives the same pixels without reading the target.
BlendMode drawnBlend(const DrawCommand& command) {
    const bool hides = command.opaqueColours && command.shader == nullptr &&
                       (command.texture == nullptr || command.texture->isOpaque());
    const bool overwrites = command.blend == BlendMode::Premultiplied || command.blend == BlendMode::Alpha;
    return hides && overwrites ? BlendMode::Opaque : command.blend;
}

/// The colour of a list whose first command begins with one rectangle of one colour drawn without
/// blending over the whole of `area` (a backdrop): clearing to it leaves the pixels drawing it
/// would, for far less work. Then its first six indices need not be drawn.
std::optional<Color4F> coveringColour(const DrawList& list, const Rect& area) {
    if (list.commands().empty()) return std::nullopt;
    const DrawCommand& first = list.commands().front();
    // A clipped backdrop covers its clip only.
    if (first.texture || first.shader || first.indexCount < 6 || !first.clip.empty() ||
        drawnBlend(first) != BlendMode::Opaque) {
        return std::nullopt;
    }
    const uint16_t* indices = &list.indices()[first.firstIndex];
    const Vertex* vertices = &list.vertices()[first.baseVertex];
    const Vertex& start = vertices[indices[0]];
    float left = start.x, right = start.x, bottom = start.y, top = start.y;
    for (int i = 1; i < 6; ++i) {
        const Vertex& v = vertices[indices[i]];
        if (v.r != start.r || v.g != start.g || v.b != start.b || v.a != start.a) return std::nullopt;
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        bottom = std::min(bottom, v.y);
        top = std::max(top, v.y);
    }
    if (left > area.getMinX() || right < area.getMaxX() || bottom > area.getMinY() || top < area.getMaxY()) {
        return std::nullopt;
    }
    // Two triangles on the box's corners tile it when each leaves out one corner and those two
    // are opposite. Corners are numbered by bits: 1 right, 2 top.
    unsigned leftOut[2] = {0, 0};
    for (int triangle = 0; triangle < 2; ++triangle) {
        unsigned corners = 0;
        for (int i = 0; i < 3; ++i) {
            const Vertex& v = vertices[indices[3 * triangle + i]];
            if ((v.x != left && v.x != right) || (v.y != bottom && v.y != top)) return std::nullopt;
            corners |= 1u << ((v.x == right ? 1u : 0u) | (v.y == top ? 2u : 0u));
        }
        if (std::popcount(corners) != 3) return std::nullopt;
        leftOut[triangle] = static_cast<unsigned>(std::countr_zero(~corners & 0xFu));
    }
    if ((leftOut[0] ^ leftOut[1]) != 3u) return std::nullopt;
    return Color4F(start.r / 255.0f, start.g / 255.0f, start.b / 255.0f, start.a / 255.0f);
}

// GL ES 2 has no base-vertex draw call and the indices are 16-bit, so vertices beyond 65535 are
// reached by moving the attribute pointers instead. A base of 1000 starts them at byte 20000 of
// the bound vertex buffer.
void pointAttributesAt(uint32_t baseVertex) {
    const auto* base = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(baseVertex) * sizeof(Vertex));
    glVertexAttribPointer(ShaderProgram::kPositionLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, x));
    glVertexAttribPointer(ShaderProgram::kColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          base + offsetof(Vertex, r));
    glVertexAttribPointer(ShaderProgram::kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, u));
}

}  // namespace

Renderer::Renderer()
    : _texturedProgram(ShaderProgram::create("shaders/textured.vsh", "shaders/textured.fsh")),
      _coloredProgram(ShaderProgram::create("shaders/colored.vsh", "shaders/colored.fsh")),
      _whiteTexture(Texture2D::create(Image{1, 1, {255, 255, 255, 255}})) {
    // `glProgram` builds on its first call, so both default programs are compiled here, in the
    // context current now, and not in the middle of a frame.
    _ready = _texturedProgram && _coloredProgram && _texturedProgram->glProgram() != 0 &&
             _coloredProgram->glProgram() != 0;
    if (!_ready) STAGE_LOG(LogLevel::Error, "Renderer: the default shaders are unusable; frames stay blank");
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    _vertexBuffer = buffers[0];
    _indexBuffer = buffers[1];
}

Renderer::~Renderer() {
    const GLuint buffers[2] = {_vertexBuffer, _indexBuffer};
    glDeleteBuffers(2, buffers);
}

// `used` reports whose program was chosen, because uniform locations belong to one program: after
// a fallback, those of `shader` would be wrong.
unsigned Renderer::programFor(const ShaderProgram* shader, bool textured, const ShaderProgram*& used) const {
    if (shader != nullptr) {
        if (const unsigned program = shader->glProgram(); program != 0) {
            used = shader;
            return program;
        }
    }
    used = textured ? _texturedProgram.get() : _coloredProgram.get();
    return used->glProgram();
}

void Renderer::render(const DrawList& list, const Rect& visibleArea, int viewportWidth, int viewportHeight,
                      const PixelBox& scissor) {
    _drawCalls = 0;
    _offscreenDrawCalls = 0;
    if (_ready && !list.passes().empty()) {
        // The caller's framebuffer need not be 0 (the headless backend draws into one of its own),
        // and its letterbox scissor must not cut the targets.
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        if (!scissor.empty()) glDisable(GL_SCISSOR_TEST);
        drawPasses(list);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        // A pass that draws a region sets a scissor box of its own.
        if (!scissor.empty()) {
            glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
            glEnable(GL_SCISSOR_TEST);
        }
        _offscreenDrawCalls = _drawCalls;
    }
    glViewport(0, 0, viewportWidth, viewportHeight);
    clearAndDrawCommands(list, visibleArea, _clearColor, scissor);

    // Asking for the error waits for the GPU in a browser (a round trip to its GPU process), so it
    // is asked on the first frame and then once a second; GL keeps an error until it is asked for.
    const bool asks = !_reportedGlError && _framesSinceErrorCheck++ % kFramesPerErrorCheck == 0;
    if (const GLenum error = asks ? glGetError() : GL_NO_ERROR; error != GL_NO_ERROR) {
        // Once: a fault that repeats every frame would flood the log.
        STAGE_LOG(LogLevel::Error, "Renderer: GL error 0x%04x while drawing a frame", error);
        _reportedGlError = true;
    }
}

void Renderer::drawPasses(const DrawList& list) {
    for (const OffscreenPass& pass : list.passes()) {
        const DrawList& content = *pass.content;
        drawPasses(content);
        assert(content.hasTargetPixels() && "a pass's content list needs its target pixels set");
        if (!pass.target->bindForDrawing()) continue;
        glViewport(0, 0, content.targetWidth(), content.targetHeight());
        // Only the region, where it has one: the clear and every triangle are cut to it.
        const bool partial = pass.region.width > 0 && pass.region.height > 0;
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(pass.region.x, pass.region.y, pass.region.width, pass.region.height);
        }
        // Transparent, so that the picture composes over what lies under it as its content would;
        // content that covers it with opaque pixels needs no clear.
        clearAndDrawCommands(content, content.targetArea(),
                             pass.opaque ? std::nullopt : std::optional<Color4F>(Color4F(0, 0, 0, 0)),
                             partial ? pass.region : PixelBox{});
        if (partial) glDisable(GL_SCISSOR_TEST);
        pass.target->markDrawn(pass.generation);
    }
}

void Renderer::clearAndDrawCommands(const DrawList& list, const Rect& area, std::optional<Color4F> clearColor,
                                    const PixelBox& scissor) {
    const std::optional<Color4F> covering = _ready ? coveringColour(list, area) : std::nullopt;
    if (const std::optional<Color4F> clear = covering ? covering : clearColor) {
        glClearColor(clear->r, clear->g, clear->b, clear->a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (_ready && !list.commands().empty()) drawCommands(list, area, covering ? 6 : 0, scissor);
}

void Renderer::drawCommands(const DrawList& list, const Rect& area, uint32_t skippedIndices,
                            const PixelBox& scissor) {
    // 2D only: no depth, and flipped or mirrored quads must not be culled.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint16_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    for (unsigned location : {ShaderProgram::kPositionLocation, ShaderProgram::kColorLocation,
                              ShaderProgram::kTexCoordLocation}) {
        glEnableVertexAttribArray(location);
    }

    // A clipped command cuts the scissor that is on (the letterbox, a pass's region) further, and
    // that one is back when the list is drawn.
    const bool clips = list.hasClippedCommands();
    PixelBox boundClip;

    const std::array<float, 16> projection = orthographic(area);
    unsigned boundProgram = 0;
    unsigned boundTexture = 0;
    bool blendSet = false;
    BlendMode boundBlend = BlendMode::Premultiplied;
    bool attributesSet = false;
    uint32_t boundBaseVertex = 0;

    for (const DrawCommand& command : list.commands()) {
        uint32_t firstIndex = command.firstIndex;
        uint32_t indexCount = command.indexCount;
        if (&command == &list.commands().front()) {
            firstIndex += skippedIndices;
            indexCount -= skippedIndices;
            if (indexCount == 0) continue;
        }
        const ShaderProgram* used = nullptr;
        const unsigned program = programFor(command.shader, command.texture != nullptr, used);
        if (program != boundProgram) {
            glUseProgram(program);
            if (used->projectionLocation() >= 0) {
                glUniformMatrix4fv(used->projectionLocation(), 1, GL_FALSE, projection.data());
            }
            if (used->textureLocation() >= 0) glUniform1i(used->textureLocation(), 0);
            boundProgram = program;
        }
        const unsigned texture = (command.texture ? command.texture : _whiteTexture.get())->glName();
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        const BlendMode blend = drawnBlend(command);
        if (!blendSet || blend != boundBlend) {
            applyBlend(blend);
            boundBlend = blend;
            blendSet = true;
        }
        if (!attributesSet || command.baseVertex != boundBaseVertex) {
            pointAttributesAt(command.baseVertex);
            boundBaseVertex = command.baseVertex;
            attributesSet = true;
        }
        if (clips && command.clip != boundClip) {
            applyClip(command.clip, scissor);
            boundClip = command.clip;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint16_t)));
        ++_drawCalls;
    }
    if (clips && !boundClip.empty()) applyClip({}, scissor);
}

}  // namespace stage
