/*
 * Gives the process one GL ES 2 context without a window, and one framebuffer backed by a texture.
 * acquire creates the context on its first call and makes it current on each successful one.
 * bindFramebuffer then binds the target and gives it its size, the caller draws, and readPixels
 * fetches the picture. The size kept in _width and _height links these steps: it lets frames of
 * the same size reuse the texture and tells readPixels how much to read.
 */
#include "Stage/backend/headless/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Stage/base/Log.h"
#include "Stage/render/FrameRenderer.h"

namespace stage {

OffscreenContext* OffscreenContext::acquire() {
    // Never destroyed: ending the display at exit makes Mesa unload its driver while it still owns
    // memory, and a context per test would drop every uploaded texture.
    static OffscreenContext* context = [] {
        // Runs once per process. A failure is kept as nullptr, so later calls return it at once,
        // without a new attempt or another log line.
        auto* made = new OffscreenContext();
        if (made->create()) return made;
        delete made;
        return static_cast<OffscreenContext*>(nullptr);
    }();
    // Repeated on each call, since other code may have made a different context current, or none,
    // in between.
    if (context) eglMakeCurrent(context->_display, EGL_NO_SURFACE, EGL_NO_SURFACE, context->_context);
    return context;
}

bool OffscreenContext::create() {
    // The software rasteriser gives the same pixels on every machine, which the reference
    // screenshots rely on; a caller may still choose otherwise by setting the variable itself.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    // Asked without a display, this lists what EGL itself supports. It may return null, which
    // strstr must not be given.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // Extension functions are looked up at run time. A pointer alone does not prove support, so
    // the extension string is tested as well.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") ||
        !getPlatformDisplay) {
        STAGE_LOG(LogLevel::Error, "OffscreenContext: EGL has no surfaceless platform (install Mesa's EGL)");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        STAGE_LOG(LogLevel::Error, "OffscreenContext: cannot open the surfaceless EGL display (0x%04x)",
                  eglGetError());
        return false;
    }
    // eglCreateContext makes a context for the API bound at that moment, so this has to come
    // before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        STAGE_LOG(LogLevel::Error, "OffscreenContext: EGL offers no GL ES (0x%04x)", eglGetError());
        return false;
    }
    // The channel sizes are minimums. The configuration only serves to create the context; drawing
    // goes to the texture, not to an EGL surface.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        STAGE_LOG(LogLevel::Error, "OffscreenContext: no GL ES 2 configuration with 8-bit channels");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        STAGE_LOG(LogLevel::Error, "OffscreenContext: cannot make a GL ES 2 context current (0x%04x)",
                  eglGetError());
        return false;
    }
    _display = display;
    _context = context;
    // glGetString needs a current context, so the name can be read only from here on.
    _rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    STAGE_LOG(LogLevel::Debug, "OffscreenContext: drawing with %s", _rendererName.c_str());

    // Only names are made here; the texture gets its storage in bindFramebuffer, where the size is
    // known.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    _colorTexture = texture;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    _framebuffer = framebuffer;
    return true;
}

bool OffscreenContext::bindFramebuffer(int width, int height) {
    // Bound before the size test, so the early return also leaves this framebuffer as the drawing
    // target.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    if (width == _width && height == _height) return true;
    glBindTexture(GL_TEXTURE_2D, _colorTexture);
    // The default minifying filter expects mipmaps, and this texture only ever has level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The null pointer reserves storage without filling it; the pixels are undefined until
    // something is drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colorTexture, 0);
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        STAGE_LOG(LogLevel::Error, "OffscreenContext: cannot draw into %d x %d pixels (0x%04x)", width,
                  height, status);
        // Forgets the old size, because the texture no longer has it. If 720 x 1280 worked and a
        // larger size then failed, asking for 720 x 1280 again must allocate anew and not take the
        // early return. Until then readPixels gives an empty image.
        _width = _height = 0;
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

// Blocks until the GL has carried out the commands given so far, not merely accepted them.
void OffscreenContext::finish() const {
    glFinish();
}

Image OffscreenContext::readPixels() const {
    if (_width <= 0 || _height <= 0) return {};
    // Bound again because drawing may have left another framebuffer bound, and glReadPixels reads
    // from the bound one.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return FrameRenderer::readPixels({0, 0, _width, _height});
}

}  // namespace stage
