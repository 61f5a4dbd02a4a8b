/*
 * Gathers the creation arguments into one TextStyle and builds a centre-anchored label from it.
 */
#include "Stage/ui/Label.h"

namespace stage {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    TextStyle style;
    style.fontFile = fontFile;
    style.fontSize = fontSize;
    style.dimensions = dimensions;
    style.hAlignment = hAlignment;
    style.vAlignment = vAlignment;
    return createObject<Label>(text, style);
}

bool Label::init(const std::string& text, const TextStyle& style) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    initText(text, style);
    // Asked only after initText has handed over the font; false makes init fail, so a label
    // without a font is not created.
    return hasUsableFont();
}

}  // namespace stage
