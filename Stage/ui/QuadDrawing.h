#pragma once

#include "Stage/math/AffineTransform.h"
#include "Stage/math/Color4B.h"
#include "Stage/math/Rect.h"
#include "Stage/render/DrawList.h"

namespace stage {

class Node;

/// What the widgets, labels and nine-slice sprites draw with: one quad of a node's local space.
struct QuadDrawing {
    /// Appends the box `local` (the node's local design points) mapped by `nodeToWorld`, tinted
    /// with `color`. `uv` is the box of texture coordinates (0..1, v downwards from the top of the
    /// picture) stretched over it; a null `texture` draws plain colour, a null `shader` the renderer's
    /// default.
    static void addQuad(DrawList& list, const Texture2D* texture, const ShaderProgram* shader,
                        BlendMode blend, const AffineTransform& nodeToWorld, const Rect& local,
                        const Rect& uv, const Color4B& color);

    /// White multiplied by `node`'s displayed colour and opacity (straight alpha): what a node's
    /// pictures and text are tinted with.
    static Color4B tintOf(const Node& node);
};

}  // namespace stage
