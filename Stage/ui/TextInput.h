#pragma once

#include <memory>
#include <string>
#include <vector>

namespace stage {

class TextField;

/// What a backend does when a text field asks for the keyboard or lets it go (the desktop starts
/// and stops SDL text input).
class KeyboardDriver {
public:
    virtual ~KeyboardDriver() = default;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
};

enum class KeyboardRequest { Open, Close };

/// Between the text fields and the keyboard: at most one field is attached (takes the typed
/// text) at a time. Fields attach and detach themselves; backends hand typed text in. Every
/// keyboard request is recorded, and passed to the backend's driver when one is installed, so
/// headless runs can read what a real keyboard would have been asked. Main thread only.
class TextInput {
public:
    static TextInput& instance();

    /// Typed UTF-8 text for the attached field; a "\n" ends the editing. Ignored without a field.
    void insertText(const std::string& utf8);
    /// The backspace key: the attached field loses its last character.
    void deleteBackward();

    TextField* getAttachedField() const { return _attached; }
    bool isKeyboardOpen() const { return _attached != nullptr; }
    /// Every request made so far, oldest first.
    const std::vector<KeyboardRequest>& getKeyboardRequests() const { return _requests; }
    void clearKeyboardRequests() { _requests.clear(); }

private:
    friend class TextField;
    friend class Engine;
    /// The platform's keyboard (`Engine::install`); without one requests are only recorded.
    void setKeyboardDriver(std::shared_ptr<KeyboardDriver> driver) { _driver = std::move(driver); }
    TextInput() = default;
    /// `field` takes the keyboard; a field attached before is detached first.
    void attach(TextField* field);
    /// Lets the keyboard go when `field` holds it.
    void detach(TextField* field);
    void request(KeyboardRequest request);

    TextField* _attached = nullptr;
    std::shared_ptr<KeyboardDriver> _driver;
    std::vector<KeyboardRequest> _requests;
};

}  // namespace stage
