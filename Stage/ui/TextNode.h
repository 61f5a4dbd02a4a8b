#pragma once

#include <string>

#include "Stage/math/Color4B.h"
#include "Stage/math/Size.h"
#include "Stage/ui/QuadDrawing.h"
#include "Stage/ui/TextBlock.h"

namespace stage {

/// The text side shared by `Label` (a plain node) and `Text` (a widget): a `TextBlock` whose size
/// is the node's content size. Setting the content size sets the text's area (its dimensions):
/// a width wraps the lines, a height of 0 follows the text. A change leaves the content size due
/// (`Node::markContentSizeDue`): the text is measured when the size, or anything placed by it, is
/// next read, so every read sees the new size while a text nobody reads is never measured.
template <typename Base>
class TextNode : public Base {
public:
    /// UTF-8.
    void setString(const std::string& text) {
        _block.setText(text);
        fitContentSize();
    }
    const std::string& getString() const { return _block.text(); }

    /// A TrueType file found through the search paths.
    void setFontFile(const std::string& file) {
        changeStyle([&](TextStyle& s) { s.fontFile = file; });
    }
    const std::string& getFontFile() const { return _block.style().fontFile; }
    /// Design points, above 0.
    void setFontSize(float size) {
        changeStyle([&](TextStyle& s) { s.fontSize = size; });
    }
    float getFontSize() const { return _block.style().fontSize; }
    /// Straight alpha; the node's colour and opacity multiply into it.
    void setTextColor(const Color4B& color) {
        changeStyle([&](TextStyle& s) { s.textColor = color; });
    }
    const Color4B& getTextColor() const { return _block.style().textColor; }
    /// An outline of `size` design points (above 0) around every glyph.
    void enableOutline(const Color4B& color, float size) {
        changeStyle([&](TextStyle& s) {
            s.outlineColor = color;
            s.outlineSize = size;
        });
    }
    void disableOutline() {
        changeStyle([](TextStyle& s) { s.outlineSize = 0; });
    }
    void setHorizontalAlignment(TextHAlignment alignment) {
        changeStyle([&](TextStyle& s) { s.hAlignment = alignment; });
    }
    void setVerticalAlignment(TextVAlignment alignment) {
        changeStyle([&](TextStyle& s) { s.vAlignment = alignment; });
    }
    /// The text's area in design points; see `TextStyle::dimensions`.
    void setDimensions(const Size& dimensions) {
        changeStyle([&](TextStyle& s) { s.dimensions = dimensions; });
    }
    const Size& getDimensions() const { return _block.style().dimensions; }
    const TextStyle& getTextStyle() const { return _block.style(); }

    /// Sets the text's area, not the size directly: the content size stays what the text needs.
    void setContentSize(const Size& size) override { setDimensions(size); }

    /// Whether the font opened; a node with an unusable font draws nothing.
    bool hasUsableFont() const { return _block.hasUsableFont(); }
    /// How many times the text has been measured.
    int getMeasureCount() const { return _block.measureCount(); }
    /// How many times the text's texture has been made.
    int getRasterizationCount() const { return _block.rasterizationCount(); }
    /// The text's texture, made now if the text or its style changed; nullptr for empty text.
    Texture2D* getTexture() { return _block.texture(); }
    /// The laid-out lines.
    const std::vector<std::string>& getLines() const { return _block.lines(); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override {
        if (_block.followContentScale()) fitContentSize();
        _block.draw(list, this->getShaderProgram(), nodeToWorld, Vec2::zero(), QuadDrawing::tintOf(*this));
    }

protected:
    Size dueContentSize() const override { return _block.size(); }

    /// Gives the block its whole style at once (one layout), as `init` does.
    void initText(const std::string& text, const TextStyle& style) {
        _block.setStyle(style);
        _block.setText(text);
        fitContentSize();
    }

private:
    template <typename Change>
    void changeStyle(const Change& change) {
        TextStyle style = _block.style();
        change(style);
        _block.setStyle(style);
        fitContentSize();
    }
    void fitContentSize() { this->markContentSizeDue(); }

    TextBlock _block;
};

}  // namespace stage
