/*
 * Packs the font file and size into a style for creation; initialisation applies it and fails when
 * the font is not usable.
 */
#include "Stage/ui/Text.h"

namespace stage {

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    TextStyle style;
    style.fontFile = fontFile;
    style.fontSize = fontSize;
    return createObject<Text>(text, style);
}

bool Text::init(const std::string& text, const TextStyle& style) {
    if (!Widget::init()) return false;
    initText(text, style);
    return hasUsableFont();
}

}  // namespace stage
