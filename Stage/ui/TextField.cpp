/*
 * Keeps an editable string and shows it, or the placeholder while it is empty, through a
 * TextBlock. Setters and edits store their value and end in refresh(), which hands text and style
 * to the block and settles the content size. A tap attaches the field to TextInput, which passes
 * typed text and backspaces back to insertText() and deleteBackward(). State changes before the
 * event callback runs, so the callback sees the result.
 */
#include "Stage/ui/TextField.h"

#include "Stage/ui/QuadDrawing.h"
#include "Stage/ui/TextInput.h"
#include "Stage/ui/Utf8Characters.h"

namespace stage {
namespace {

std::string firstCharacters(const std::string& utf8, int count) {
    std::string kept;
    int taken = 0;
    for (const std::string& character : Utf8Characters::split(utf8)) {
        // A count of 0 stops before the first character and gives an empty string.
        if (taken++ == count) break;
        kept += character;
    }
    return kept;
}

}  // namespace

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize) {
    return createObject<TextField>(placeholder, fontFile, fontSize);
}

bool TextField::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    refresh();
    return true;
}

bool TextField::init(const std::string& placeholder, const std::string& fontFile, float fontSize) {
    if (!init()) return false;
    _placeholder = placeholder;
    setFontSize(fontSize);
    setFontName(fontFile);
    return true;
}

// TextInput keeps a plain pointer to the attached field, so it must be cleared before the field is
// gone.
TextField::~TextField() {
    // Quietly: no callback runs from a destructor.
    if (isAttachedWithIME()) TextInput::instance().detach(this);
}

void TextField::setString(const std::string& utf8) {
    _text = _maxLength > 0 ? firstCharacters(utf8, _maxLength) : utf8;
    refresh();
}

void TextField::setPlaceholder(const std::string& utf8) {
    _placeholder = utf8;
    refresh();
}

void TextField::setFontName(const std::string& file) {
    TextStyle style = _block.style();
    style.fontFile = file;
    _block.setStyle(style);
    refresh();
}

void TextField::setFontSize(float size) {
    TextStyle style = _block.style();
    style.fontSize = size;
    _block.setStyle(style);
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    _textColor = color;
    refresh();
}

void TextField::setPlaceholderColor(const Color4B& color) {
    _placeholderColor = color;
    refresh();
}

void TextField::setMaxLength(int characters) {
    _maxLength = characters > 0 ? characters : 0;
    setString(_text);
}

void TextField::setKeepLayoutSize(bool keep) {
    _keepLayoutSize = keep;
    refresh();
}

void TextField::setContentSize(const Size& size) {
    _layoutSize = size;
    refresh();
}

void TextField::refresh() {
    TextStyle style = _block.style();
    style.textColor = _text.empty() ? _placeholderColor : _textColor;
    style.dimensions = _keepLayoutSize ? _layoutSize : Size::zero();
    style.vAlignment = TextVAlignment::Center;
    _block.setStyle(style);
    _block.setText(_text.empty() ? _placeholder : _text);
    // Qualified, because the field's own setContentSize() calls refresh() and would recurse
    // without end.
    Widget::setContentSize(_keepLayoutSize ? _layoutSize : _block.size());
}

bool TextField::isAttachedWithIME() const {
    return TextInput::instance().getAttachedField() == this;
}

void TextField::attachWithIME() {
    if (isAttachedWithIME()) return;
    // A field attached before sends its DetachWithIME event inside this call, ahead of this
    // field's AttachWithIME.
    TextInput::instance().attach(this);
    _eventCallback.call(this, TextFieldEventType::AttachWithIME);
}

void TextField::detachWithIME() {
    // Makes the calls from claimsTouch() and onExit() do nothing, events included, when another
    // field or none holds the keyboard.
    if (!isAttachedWithIME()) return;
    TextInput::instance().detach(this);
    _eventCallback.call(this, TextFieldEventType::DetachWithIME);
}

void TextField::insertText(const std::string& utf8) {
    // Text after the first newline is dropped. With a limit of 5 and "abc" present, "defg" plus a
    // newline has room for 2: "de" is added, then the field detaches.
    const size_t lineEnd = utf8.find('\n');
    std::string typed = utf8.substr(0, lineEnd);
    if (_maxLength > 0) {
        const int room = _maxLength - static_cast<int>(Utf8Characters::split(_text).size());
        typed = firstCharacters(typed, room > 0 ? room : 0);
    }
    if (!typed.empty()) {
        _text += typed;
        refresh();
        _eventCallback.call(this, TextFieldEventType::InsertText);
    }
    if (lineEnd != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (_text.empty()) return;
    std::vector<std::string> characters = Utf8Characters::split(_text);
    // Counts bytes, not characters: an e followed by the accent U+0301 is one character of 3
    // bytes, removed together.
    _text.resize(_text.size() - characters.back().size());
    refresh();
    _eventCallback.call(this, TextFieldEventType::DeleteBackward);
}

bool TextField::claimsTouch(const Touch& touch) {
    const bool claimed = Widget::claimsTouch(touch);
    if (!claimed) detachWithIME();
    return claimed;
}

void TextField::onTouchEnded(const Touch& touch, bool inside) {
    Widget::onTouchEnded(touch, inside);
    if (inside) attachWithIME();
}

void TextField::onExit() {
    detachWithIME();
    Widget::onExit();
}

void TextField::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    // A new content scale can change the measured size, so a field that follows its text takes it
    // before drawing.
    if (_block.followContentScale() && !_keepLayoutSize) Widget::setContentSize(_block.size());
    _block.draw(list, getShaderProgram(), nodeToWorld, Vec2::zero(), QuadDrawing::tintOf(*this));
}

}  // namespace stage
