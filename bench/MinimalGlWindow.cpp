// The memory floor of a desktop window that draws: SDL, a 720 x 1280 window with the GL context
// the game asks for (OpenGL ES 2.0, else OpenGL 2.1), one 256 x 256 texture and one textured quad
// drawn every frame with vsync, for the seconds given (3 by default). At the end it prints its peak
// resident memory (VmHWM) in kB. scripts/bench-desktop.sh sets the game's peak beside it.
//
// Usage: bench_minimal_window [seconds]

#include <GLES2/gl2.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// The peak resident memory of this process in kB, from /proc/self/status; -1 when unknown.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matching at position 0 only accepts the field name at the start of a line. strtol then
        // skips the padding after its six characters and stops at the unit, so "VmHWM:    5120 kB"
        // gives 5120.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "bench_minimal_window: a shader did not compile\n");
    return shader;
}

// Tries the profiles in order and returns the first context that opens. On success the caller owns
// both the context and the window; on failure the result and the window are both null.
SDL_GLContext openContext(SDL_Window*& window) {
    const int profiles[][3] = {{SDL_GL_CONTEXT_PROFILE_ES, 2, 0},
                               {SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2, 1}};
    for (const auto& profile : profiles) {
        // SDL reads these attributes when it creates the window and context, so they are set
        // before both, starting from the defaults on each attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile[2]);
        window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                  SDL_WINDOW_OPENGL);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (context) return context;
        // The window was made for the profile that failed, so the next attempt needs a new one.
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // An argument that is not a number becomes 0: the loop then draws no frame, and the result
    // line is still printed.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_minimal_window: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = openContext(window);
    if (!context) {
        std::fprintf(stderr, "bench_minimal_window: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    const char* vertexSource =
        "attribute vec2 a_position; attribute vec2 a_uv; varying vec2 v_uv;\n"
        "void main() { v_uv = a_uv; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    // GLSL ES has no default float precision in fragment shaders, while desktop GLSL 1.10 does not
    // know the statement, hence the guard.
    const char* fragmentSource =
        "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
        "uniform sampler2D u_texture; varying vec2 v_uv;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n";
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    // Bound locations take effect at link time, so they must come before glLinkProgram. They match
    // the indices 0 and 1 of the vertex arrays below.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_uv");
    glLinkProgram(program);
    glUseProgram(program);

    // A checkerboard, premultiplied, as the game's pictures are.
    constexpr int kSide = 256;
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = &pixels[(y * kSide + x) * 4];
            // Squares of 32 pixels: (40, 0) gives 1 + 0, odd, so 230; (40, 40) gives 1 + 1, even,
            // so 40.
            const unsigned char level = ((x / 32 + y / 32) % 2) ? 230 : 40;
            p[0] = level;
            p[1] = static_cast<unsigned char>(level / 2);
            p[2] = 90;
            p[3] = 255;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    // Each vertex is x, y, u, v, in strip order: bottom left, bottom right, top left, top right. v
    // is 0 at the top, so the first pixel row appears there.
    const GLfloat quad[] = {-0.8f, -0.5f, 0.0f, 1.0f, 0.8f, -0.5f, 1.0f, 1.0f,
                            -0.8f, 0.5f,  0.0f, 0.0f, 0.8f, 0.5f,  1.0f, 0.0f};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat),
                          reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glEnable(GL_BLEND);
    // The colour is already multiplied by alpha, so the source factor is one.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int frames = 0;
    bool quit = false;
    while (!quit && std::chrono::steady_clock::now() < end) {
        // Drains the whole queue each frame; the "quit ||" keeps a quit request when later events
        // follow it.
        SDL_Event event;
        while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
        ++frames;
    }
    // The pixel vector lives until main returns, and its 256 kB count towards the peak.
    std::printf("minimal_window frames=%d peak_rss_kb=%ld\n", frames, peakResidentKb());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
