#pragma once

#include <string>

#include "Stage/ui/TextNode.h"
#include "Stage/ui/Widget.h"

namespace stage {

/// A text widget: the label that layouts and screens look up by name (see `TextNode` for the
/// text's setters). A text made without a usable font shows nothing until it gets one.
class Text : public TextNode<Widget> {
public:
    /// An empty text with no font yet.
    static Text* create() { return createObject<Text>(); }
    /// `text` in `fontFile` (found through the search paths) at `fontSize` design points; nullptr,
    /// after one log line, when the font does not open.
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);

    using Widget::init;
    bool init(const std::string& text, const TextStyle& style);
};

}  // namespace stage
