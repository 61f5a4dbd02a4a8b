#pragma once

#include <string>

#include "Stage/math/Color4B.h"
#include "Stage/math/Size.h"

namespace stage {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// How a block of text looks. Lengths are design points.
struct TextStyle {
    /// A TrueType file, found through the search paths.
    std::string fontFile;
    /// The em size; above 0.
    float fontSize = 24.0f;
    /// Straight alpha.
    Color4B textColor = Color4B::white();
    Color4B outlineColor = Color4B::black();
    /// Thickness of the outline around every glyph; 0 for none.
    float outlineSize = 0.0f;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    /// The area the text is laid out in: a width above 0 wraps lines at it, a height above 0 fixes
    /// the height (the text is aligned in it and cut off below it); 0 lets that axis follow the text.
    Size dimensions;

    bool operator==(const TextStyle&) const = default;
};

}  // namespace stage
