/*
 * Loads a pair of shader sources and turns them into a linked GL program on first use. `create`
 * touches files only and needs no GL context; the first `glProgram` call runs `build`, which
 * compiles both shaders, fixes the attribute locations, links, and looks up the uniforms. The
 * build is tried once: a failure is logged and `glProgram` returns 0 from then on, which the
 * renderer takes as the sign to use a default program. The uniform locations are set by a
 * successful build, so `glProgram` has to be called before they are read.
 */
#include "Stage/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include <optional>

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"

namespace stage {
namespace {

// GL info logs span several lines; the engine log wants one.
std::string oneLine(std::string text) {
    // The length GL reports counts the terminating zero, which therefore ends up inside the string
    // and is cut here with the trailing line breaks.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text.empty() ? "no details" : text;
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // Sized before the call, since GL writes straight into the string. A length of 0 leaves it
    // empty, and `oneLine` turns that into "no details".
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    return oneLine(log);
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    return oneLine(log);
}

/// The compiled shader, or 0 with `error` set.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    // Without a length array GL reads up to the terminating zero, which `c_str` supplies.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // Read before the delete, which takes the log with the shader.
    error = shaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram* ShaderProgram::create(const std::string& vertexFile, const std::string& fragmentFile) {
    const FileUtils& files = FileUtils::instance();
    // Both names are looked up before either file is read, so a missing one is logged by its own
    // name.
    for (const std::string* name : {&vertexFile, &fragmentFile}) {
        if (files.fullPathForFilename(*name).empty()) {
            STAGE_LOG(LogLevel::Error, "ShaderProgram: shader file \"%s\" not found", name->c_str());
            return nullptr;
        }
    }
    std::optional<std::string> vertexSource = files.readText(vertexFile);
    std::optional<std::string> fragmentSource = files.readText(fragmentFile);
    if (!vertexSource || !fragmentSource) return nullptr;
    auto* program =
        new ShaderProgram(vertexFile, fragmentFile, std::move(*vertexSource), std::move(*fragmentSource));
    program->autorelease();
    return program;
}

ShaderProgram::ShaderProgram(std::string vertexFile, std::string fragmentFile, std::string vertexSource,
                             std::string fragmentSource)
    : _vertexFile(std::move(vertexFile)),
      _fragmentFile(std::move(fragmentFile)),
      _vertexSource(std::move(vertexSource)),
      _fragmentSource(std::move(fragmentSource)) {}

ShaderProgram::~ShaderProgram() {
    if (_program != 0) glDeleteProgram(_program);
}

// The first call needs a current GL context; later ones only return the stored name.
unsigned ShaderProgram::glProgram() const {
    if (!_built) build();
    return _program;
}

void ShaderProgram::build() const {
    // Set before anything can fail, so a broken shader is not compiled and logged again on every
    // frame.
    _built = true;
    std::string error;
    const GLuint vertex = compile(GL_VERTEX_SHADER, _vertexSource, error);
    if (vertex == 0) {
        STAGE_LOG(LogLevel::Error, "ShaderProgram: cannot compile \"%s\" (with \"%s\"): %s",
                  _vertexFile.c_str(), _fragmentFile.c_str(), error.c_str());
        return;
    }
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, _fragmentSource, error);
    if (fragment == 0) {
        STAGE_LOG(LogLevel::Error, "ShaderProgram: cannot compile \"%s\" (with \"%s\"): %s",
                  _fragmentFile.c_str(), _vertexFile.c_str(), error.c_str());
        // The vertex shader did compile, and nothing else would free it on this way out.
        glDeleteShader(vertex);
        return;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect at link time, so they come before `glLinkProgram`. Fixed locations let
    // the renderer use one set of attribute pointers for every program.
    glBindAttribLocation(program, kPositionLocation, "a_position");
    glBindAttribLocation(program, kColorLocation, "a_color");
    glBindAttribLocation(program, kTexCoordLocation, "a_texCoord");
    glLinkProgram(program);
    // The program keeps what it needs; the shader objects can go whatever the outcome.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        STAGE_LOG(LogLevel::Error, "ShaderProgram: cannot link \"%s\" with \"%s\": %s", _vertexFile.c_str(),
                  _fragmentFile.c_str(), programLog(program).c_str());
        glDeleteProgram(program);
        return;
    }
    // Stored only after a successful link, so each earlier return leaves 0, and the destructor has
    // nothing to delete then.
    _program = program;
    // Gives -1 when the linked program does not use the uniform, as a plain-colour shader has no
    // need of a texture; the renderer tests for that before setting it.
    _projectionLocation = glGetUniformLocation(program, "u_projection");
    _textureLocation = glGetUniformLocation(program, "u_texture");
    // The sources are in the driver now.
    std::string().swap(_vertexSource);
    // Swapping with an empty string frees the memory, where `clear` may keep it. With the text
    // gone, this object cannot be built a second time; a new context needs a new one from
    // `create`.
    std::string().swap(_fragmentSource);
}

}  // namespace stage
