#pragma once

#include <functional>
#include <string>

#include "Stage/ui/TextBlock.h"
#include "Stage/ui/Widget.h"

namespace stage {

/// What a text field reports to its event callback.
enum class TextFieldEventType {
    AttachWithIME,   ///< the field took the keyboard (a tap on it)
    DetachWithIME,   ///< the field let the keyboard go (a touch elsewhere, Return, or code)
    InsertText,      ///< typed text was added
    DeleteBackward,  ///< the last character was deleted
};

/// A one-line text input. A tap on it attaches it to the keyboard (through `TextInput`); a touch
/// that begins outside it (and reaches it: a widget in front that swallows the touch keeps it),
/// a typed "\n" or leaving the stage detaches it. It shows its placeholder while empty.
///
/// Its content size follows the text shown, unless it keeps its layout size: then it keeps the
/// size set last (by its layout or by code) and shows the text left-aligned and centred
/// vertically in it. The maximum length counts characters, never bytes, so a cut never splits one.
class TextField : public Widget {
public:
    using EventCallback = WidgetCallback<TextFieldEventType>::Function;

    static TextField* create() { return createObject<TextField>(); }
    /// An empty field showing `placeholder` in `fontFile` (found through the search paths) at
    /// `fontSize` design points.
    static TextField* create(const std::string& placeholder, const std::string& fontFile, float fontSize);

    bool init() override;
    bool init(const std::string& placeholder, const std::string& fontFile, float fontSize);
    ~TextField() override;

    /// Sets the text without events, cut to the maximum length.
    void setString(const std::string& utf8);
    const std::string& getString() const { return _text; }
    void setPlaceholder(const std::string& utf8);
    const std::string& getPlaceholder() const { return _placeholder; }

    void setFontName(const std::string& file);
    const std::string& getFontName() const { return _block.style().fontFile; }
    /// Design points.
    void setFontSize(float size);
    float getFontSize() const { return _block.style().fontSize; }
    /// Straight alpha.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setPlaceholderColor(const Color4B& color);
    const Color4B& getPlaceholderColor() const { return _placeholderColor; }

    /// Characters at most; 0 (the default) for no limit. Cuts the present text.
    void setMaxLength(int characters);
    int getMaxLength() const { return _maxLength; }

    /// Whether the content size stays as set instead of following the text; off by default.
    void setKeepLayoutSize(bool keep);
    bool isKeepLayoutSize() const { return _keepLayoutSize; }
    /// Remembered as the layout size; the content size only when the field keeps it.
    void setContentSize(const Size& size) override;

    /// The callback for text-field events, replacing any earlier one. Touch phases still go to the
    /// widget's touch-event callback.
    void addEventListener(EventCallback callback) { _eventCallback.set(std::move(callback)); }

    /// Takes the keyboard, as a tap does.
    void attachWithIME();
    /// Lets the keyboard go.
    void detachWithIME();
    bool isAttachedWithIME() const;

    /// Typed text (the keyboard's side, reached through `TextInput`): added up to the maximum
    /// length; a "\n" detaches instead of being added.
    void insertText(const std::string& utf8);
    /// Removes the last character, if any.
    void deleteBackward();

    const TextBlock& getTextBlock() const { return _block; }
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;
    void onExit() override;

protected:
    bool claimsTouch(const Touch& touch) override;
    void onTouchEnded(const Touch& touch, bool inside) override;

private:
    void refresh();

    std::string _text;
    std::string _placeholder;
    Color4B _textColor = Color4B::white();
    Color4B _placeholderColor{178, 178, 178, 255};
    int _maxLength = 0;
    bool _keepLayoutSize = false;
    Size _layoutSize;
    TextBlock _block;
    WidgetCallback<TextFieldEventType> _eventCallback;
};

}  // namespace stage
