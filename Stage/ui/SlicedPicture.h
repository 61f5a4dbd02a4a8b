#pragma once

#include <string>

#include "Stage/base/RefPtr.h"
#include "Stage/math/AffineTransform.h"
#include "Stage/math/Color4B.h"
#include "Stage/math/Rect.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/Texture2D.h"

namespace stage {

/// Borders of a picture that keep their size when it is stretched, in picture points from each
/// edge. The middle stretches both ways, the edges along their side, the corners not at all.
struct CapInsets {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    bool operator==(const CapInsets&) const = default;
};

/// A picture drawn stretched over a box: as one quad, or sliced into nine by its cap insets so
/// that its corners stay sharp. What the nine-slice sprite and the picture widgets (images,
/// buttons, loading bars, sliders) draw with. Holds a reference to its texture.
class SlicedPicture {
public:
    /// Takes `file`'s texture from the texture cache (loading it now if needed). False, with the
    /// cache's log line, when the file is missing or broken; the picture is then empty.
    bool load(const std::string& file);
    void setTexture(Texture2D* texture);
    void clear();
    Texture2D* texture() const { return _texture.get(); }
    bool empty() const { return !_texture; }
    /// The picture's size in design points; zero when empty.
    Size naturalSize() const;

    /// Whether the picture is drawn in nine slices; off by default.
    void setSliced(bool sliced) { _sliced = sliced; }
    bool isSliced() const { return _sliced; }
    void setCapInsets(const CapInsets& insets) { _insets = insets; }
    const CapInsets& capInsets() const { return _insets; }

    /// Draws the picture over `box` (the node's local design points) with `color` (straight
    /// alpha) multiplied in. When the box is smaller than two opposite caps, those caps shrink
    /// in proportion.
    void draw(DrawList& list, const ShaderProgram* shader, const AffineTransform& nodeToWorld,
              const Rect& box, const Color4B& color) const;
    /// Draws `fraction` (0..1) of the picture's width, from its left edge or from its right
    /// edge: a plain picture is cut there; a sliced one is laid out over the shorter box, caps
    /// kept.
    void drawPart(DrawList& list, const ShaderProgram* shader, const AffineTransform& nodeToWorld,
                  const Rect& box, float fraction, bool fromRight, const Color4B& color) const;

private:
    void drawSliced(DrawList& list, const ShaderProgram* shader, const AffineTransform& nodeToWorld,
                    const Rect& box, const Color4B& vertexColor) const;

    RefPtr<Texture2D> _texture;
    bool _sliced = false;
    CapInsets _insets;
};

}  // namespace stage
