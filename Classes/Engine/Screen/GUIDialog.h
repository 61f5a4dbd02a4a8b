#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Engine/Screen/BaseLayer.h"

namespace stage {
class Button;
class ImageView;
class Text;
}  // namespace stage

/// The message box (id 101): a title, a message and either OK / Cancel, which report the answer
/// to a callback, or a single close button. It opens itself (scale-and-fade) over a dimmed
/// backdrop; once it is shown, a tap on the backdrop answers as Cancel does. The screen manager
/// opens it above every screen (`LayerMgr::showDialogBox`).
class GUIDialog : public BaseLayer {
public:
    /// Answers given to the result callback.
    static constexpr int kAnswerOk = 1;
    static constexpr int kAnswerCancel = 0;
    /// Button tags in the layout.
    static constexpr int kTagOk = 1;
    static constexpr int kTagExit = 2;
    static constexpr int kTagCancel = 3;
    /// A question's message keeps at most this many bytes, cut between whole characters.
    static constexpr size_t kQuestionBytes = 305;

    /// nullptr (after the line "delete gui dialog") when it cannot be made.
    static GUIDialog* create(int id, const std::string& layoutFile);

    /// Lifts each button's title by 2 points and outlines it in black, 2 points wide.
    void customButton(stage::Button* button) override;
    /// Finds the controls, lays the message out 480 points wide, colours the button outlines, adds
    /// the backdrop and starts the entry transition.
    void initGUI() override;
    /// The title and the button texts in the user's language.
    void localization() override;

    /// A question: `text` (its first 305 bytes at most, never half a character) with OK and Cancel.
    /// `callback` (replacing any earlier one) gets 1 for OK, 0 for Cancel or a tap on the backdrop.
    void showDialog(const std::string& text, std::function<void(int)> callback);
    /// A notice: the whole `text` with only the close button; no answer is reported.
    void showDialogClose(const std::string& text);

    /// Lets a tap on the backdrop answer 0 and close the dialog.
    void afterShowGUI() override;
    /// OK answers 1, any other button 0 (a notice just closes); the answer comes before the exit
    /// transition. A dialog answers once: buttons touched while it closes do nothing.
    void onButtonRelease(stage::Ref* sender, int tag) override;
    /// Closes without an answer. The dialog listens for the back key only if someone enables it.
    void onBackKeyPress() override;

    /// The longest start of `utf8` of at most `maxBytes` bytes that ends between two characters
    /// (a code point with its combining marks), so no character is ever cut in half.
    static std::string firstBytes(const std::string& utf8, size_t maxBytes);

    stage::Text* getMessageLabel() const { return messageLabel; }
    stage::Text* getTitleLabel() const { return titleLabel; }
    stage::Button* getOkButton() const { return okButton; }
    stage::Button* getCancelButton() const { return cancelButton; }
    stage::Button* getExitButton() const { return exitButton; }

private:
    /// Reports `answer` (when there is a callback) and closes, once.
    void answer(int answer);

    std::function<void(int)> resultCallback;
    stage::ImageView* dialogImage = nullptr;
    stage::Text* messageLabel = nullptr;
    stage::Text* titleLabel = nullptr;
    stage::Button* okButton = nullptr;
    stage::Button* cancelButton = nullptr;
    stage::Button* exitButton = nullptr;
    bool closing = false;
};
