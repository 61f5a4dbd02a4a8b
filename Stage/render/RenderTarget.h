#pragma once

#include <cstdint>

#include "Stage/base/Ref.h"
#include "Stage/base/RefPtr.h"
#include "Stage/render/Texture2D.h"

namespace stage {

/// An off-screen picture the renderer draws a list into (a GL framebuffer object over a texture of
/// its own), shown afterwards as one textured quad. GL ES 2 / WebGL 1: an RGBA texture of any size,
/// clamped, linear, without mipmaps, as the only colour attachment.
///
/// What is in it is numbered: whoever fills it gives each version of the content a generation, and
/// only the renderer, once it has drawn a version, records it (`drawnGeneration`). So a run that
/// builds frames but never draws them never believes the target holds anything, and a run that
/// never draws never makes the framebuffer. Main thread only.
class RenderTarget : public Ref {
public:
    /// An empty target without a size; autoreleased.
    static RenderTarget* create();
    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Gives the target `width` x `height` pixels (both 1..Texture2D::maxSide()). A new size takes a
    /// new texture and loses the content (nothing is drawn until the renderer draws again); the same
    /// size changes nothing. CPU side only.
    void resize(int width, int height);
    /// The texture the content is drawn into and shown from; null before the first `resize`. Owned
    /// by the target, replaced by a resize.
    const Texture2D* texture() const { return _texture.get(); }

    /// The generation of the content the renderer last drew in, at the current size; 0 for none.
    uint64_t drawnGeneration() const { return _drawnGeneration; }
    /// True once the device has refused the framebuffer (logged once): draw the content directly.
    bool isUnusable() const { return _unusable; }

    /// For the renderer, with its GL context current: binds the target's framebuffer, made on first
    /// use. False when there is no size or the device refuses it (then `isUnusable`).
    bool bindForDrawing();
    /// For the renderer, once it has drawn the content of `generation` into the bound framebuffer.
    void markDrawn(uint64_t generation) { _drawnGeneration = generation; }

private:
    RenderTarget() = default;

    RefPtr<Texture2D> _texture;
    unsigned _framebuffer = 0;
    /// The GL texture the framebuffer shows now; a resize attaches the new one.
    unsigned _attachedTexture = 0;
    uint64_t _drawnGeneration = 0;
    bool _unusable = false;
};

}  // namespace stage
