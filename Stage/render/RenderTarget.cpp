/*
 * Keeps a texture and the framebuffer object that draws into it. `resize` only swaps the texture;
 * the GL framebuffer is made in `bindForDrawing`, which needs a current context and a size set
 * before it.
 */
#include "Stage/render/RenderTarget.h"

#include <GLES2/gl2.h>

#include "Stage/base/Log.h"

namespace stage {

RenderTarget* RenderTarget::create() {
    auto* target = new RenderTarget();
    target->autorelease();
    return target;
}

RenderTarget::~RenderTarget() {
    if (_framebuffer != 0) {
        const GLuint name = _framebuffer;
        glDeleteFramebuffers(1, &name);
    }
}

void RenderTarget::resize(int width, int height) {
    if (_texture && _texture->getPixelsWide() == width && _texture->getPixelsHigh() == height) return;
    _texture = Texture2D::createTarget(width, height);
    // The new texture holds nothing yet, and 0 says so to whoever compares generations.
    _drawnGeneration = 0;
}

bool RenderTarget::bindForDrawing() {
    if (!_texture || _unusable) return false;
    const unsigned texture = _texture->glName();
    if (texture == 0) return false;
    if (_framebuffer == 0) {
        GLuint name = 0;
        glGenFramebuffers(1, &name);
        _framebuffer = name;
    }
    // Stays bound even when the check below fails, so the caller has to restore its own
    // framebuffer either way.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    if (_attachedTexture != texture) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        _attachedTexture = texture;
        if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            status != GL_FRAMEBUFFER_COMPLETE) {
            STAGE_LOG(LogLevel::Error,
                      "RenderTarget: the device refuses a %d x %d off-screen target (0x%04x); its content is "
                      "drawn directly",
                      _texture->getPixelsWide(), _texture->getPixelsHigh(), status);
            // Lasting: later calls return false at the top, so the refusal is neither retried nor
            // logged again, even after a resize.
            _unusable = true;
            return false;
        }
    }
    return true;
}

}  // namespace stage
