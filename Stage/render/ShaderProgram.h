#pragma once

#include <string>

#include "Stage/base/Ref.h"

namespace stage {

/// A GPU program made from a vertex and a fragment file in GLSL ES 1.00 (the language GL ES 2 and
/// WebGL share), set on a node to change how it draws.
///
/// Every program declares the engine's attributes, bound to fixed locations before linking:
/// "a_position" (vec2 or vec4, design points) at 0, "a_color" (vec4, premultiplied, 0..1) at 1 and
/// "a_texCoord" (vec2, 0..1) at 2. The renderer sets two uniforms when a program declares them:
/// "u_projection" (mat4, design points to clip space) and "u_texture" (sampler2D, the command's
/// picture; plain white for commands without one).
///
/// The files are read when the program is created; it is compiled and linked the first time the
/// renderer draws with it, so programs can be made before any GL context exists (headless runs).
class ShaderProgram : public Ref {
public:
    static constexpr unsigned kPositionLocation = 0;
    static constexpr unsigned kColorLocation = 1;
    static constexpr unsigned kTexCoordLocation = 2;

    /// Reads both files through `FileUtils`. Returns an autoreleased program, or nullptr and one log
    /// line naming a file that is missing.
    static ShaderProgram* create(const std::string& vertexFile, const std::string& fragmentFile);
    ~ShaderProgram() override;

    const std::string& getVertexFile() const { return _vertexFile; }
    const std::string& getFragmentFile() const { return _fragmentFile; }

    /// For the renderer, with its GL context current: the GL program, built on the first call.
    /// 0 when it does not compile or link; that is logged once, in one line naming both files, and
    /// the renderer then draws with its default program instead.
    unsigned glProgram() const;
    /// Uniform locations in the built program; -1 when the program does not declare them.
    int projectionLocation() const { return _projectionLocation; }
    int textureLocation() const { return _textureLocation; }

private:
    ShaderProgram(std::string vertexFile, std::string fragmentFile, std::string vertexSource,
                  std::string fragmentSource);
    void build() const;

    std::string _vertexFile;
    std::string _fragmentFile;
    // Building is done once, on first use, through the const pointer a draw command holds.
    mutable std::string _vertexSource;
    mutable std::string _fragmentSource;
    mutable bool _built = false;
    mutable unsigned _program = 0;
    mutable int _projectionLocation = -1;
    mutable int _textureLocation = -1;
};

}  // namespace stage
