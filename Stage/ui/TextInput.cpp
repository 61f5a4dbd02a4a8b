/*
 * Routes typed text and backspaces to the one attached field, and records each keyboard request
 * before passing it to the driver, if one is set.
 */
#include "Stage/ui/TextInput.h"

#include "Stage/base/RefPtr.h"
#include "Stage/ui/TextField.h"

namespace stage {

TextInput& TextInput::instance() {
    static TextInput input;
    return input;
}

void TextInput::insertText(const std::string& utf8) {
    if (!_attached) return;
    // The field's event callback may remove the field.
    RefPtr<TextField> field(_attached);
    field->insertText(utf8);
}

void TextInput::deleteBackward() {
    if (!_attached) return;
    RefPtr<TextField> field(_attached);
    field->deleteBackward();
}

void TextInput::attach(TextField* field) {
    if (_attached == field) return;
    // The old field detaches itself, so its event fires and Close is requested before Open.
    if (_attached) _attached->detachWithIME();
    _attached = field;
    request(KeyboardRequest::Open);
}

void TextInput::detach(TextField* field) {
    // The null test keeps detach(nullptr) from requesting a Close when nothing is attached.
    if (_attached != field || !field) return;
    _attached = nullptr;
    request(KeyboardRequest::Close);
}

void TextInput::request(KeyboardRequest request) {
    _requests.push_back(request);
    if (!_driver) return;
    if (request == KeyboardRequest::Open) {
        _driver->openKeyboard();
    } else {
        _driver->closeKeyboard();
    }
}

}  // namespace stage
