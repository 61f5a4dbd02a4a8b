#pragma once

#include <string>

#include "Stage/scene/Node.h"
#include "Stage/ui/TextNode.h"

namespace stage {

/// A node that shows TrueType text (see `TextNode` for the text's setters). Anchored at its
/// centre.
class Label : public TextNode<Node> {
public:
    /// A label of `text` in `fontFile` (found through the search paths) at `fontSize` design points,
    /// laid out in `dimensions` (0 axes follow the text). nullptr, after one log line, when the font
    /// does not open.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::zero(),
                                TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);

    bool init(const std::string& text, const TextStyle& style);
};

}  // namespace stage
