/*
 * Runs a message dialog from its layout to one answer. Creation wires the layout, adds the
 * backdrop and starts the entry transition at once; the caller then sets the text with showDialog
 * or showDialogClose, of which a dialog takes one, since neither shows the buttons the other has
 * hidden. Buttons, backdrop and back key all end in hideGUI, and the shared closing flag lets only
 * the first of them through.
 */
#include "Engine/Screen/GUIDialog.h"

#include "Engine/Localization/LocalizedString.h"
#include "Engine/Screen/ModalLayer.h"
#include "Framework/Utils/GameLog.h"
#include "Stage/actions/CallFunc.h"
#include "Stage/actions/Sequence.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/Utf8Characters.h"

namespace {

constexpr float kMessageWidth = 480.0f;
constexpr float kOutlineSize = 2.0f;
constexpr float kTitleLift = 2.0f;

void outlineTitle(stage::Button* button, const stage::Color4B& colour) {
    if (button) button->enableTitleOutline(colour, kOutlineSize);
}

}  // namespace

GUIDialog* GUIDialog::create(int id, const std::string& layoutFile) {
    GUIDialog* dialog = stage::createObject<GUIDialog>(id, layoutFile);
    if (!dialog) LOG_ERROR("delete gui dialog");
    return dialog;
}

// The lift is added to the present offset, so a second call would raise the title again. This runs
// before initGUI, which then gives the three answer buttons outlines of their own colours.
void GUIDialog::customButton(stage::Button* button) {
    button->setTitleOffset(button->getTitleOffset() + stage::Vec2(0.0f, kTitleLift));
    button->enableTitleOutline(stage::Color4B(0, 0, 0, 255), kOutlineSize);
}

void GUIDialog::initGUI() {
    dialogImage = getImage("imgDialog");
    // Touches on the panel stay on the panel and never reach the backdrop.
    if (dialogImage) dialogImage->setTouchEnabled(true);
    titleLabel = getLabel("txtTitle");
    messageLabel = getLabel("txtMessage");
    if (messageLabel) {
        messageLabel->setHorizontalAlignment(stage::TextHAlignment::Center);
        messageLabel->setVerticalAlignment(stage::TextVAlignment::Center);
        // Wraps at 480 points; the height follows the text.
        messageLabel->setDimensions(stage::Size(kMessageWidth, 0.0f));
    }
    okButton = getButton(kTagOk);
    cancelButton = getButton(kTagCancel);
    exitButton = getButton(kTagExit);
    outlineTitle(okButton, stage::Color4B(55, 94, 3, 255));
    outlineTitle(cancelButton, stage::Color4B(97, 54, 4, 255));
    outlineTitle(exitButton, stage::Color4B(3, 45, 94, 255));
    // The backdrop has to exist before showGUI, which sets it to opacity 0 and fades it in.
    enableFog(true, kFogOpacity);
    showGUI();
}

void GUIDialog::localization() {
    if (titleLabel) titleLabel->setString(LocalizedString::getLocalization("TITLE_MSG"));
    if (okButton) okButton->setTitleText(LocalizedString::getLocalization("BTN_OK"));
    if (cancelButton) cancelButton->setTitleText(LocalizedString::getLocalization("BTN_CANCEL"));
    if (exitButton) exitButton->setTitleText(LocalizedString::getLocalization("BTN_EXIT"));
}

void GUIDialog::showDialog(const std::string& text, std::function<void(int)> callback) {
    if (messageLabel) messageLabel->setString(firstBytes(text, kQuestionBytes));
    resultCallback = std::move(callback);
    if (exitButton) exitButton->setVisible(false);
}

void GUIDialog::showDialogClose(const std::string& text) {
    if (messageLabel) messageLabel->setString(text);
    if (okButton) okButton->setVisible(false);
    if (cancelButton) cancelButton->setVisible(false);
    // With no callback, answer() goes straight to the exit transition, so the exit button just
    // closes the dialog.
    resultCallback = nullptr;
}

void GUIDialog::afterShowGUI() {
    // Set only after the entry, so a tap on the backdrop while the dialog is still appearing gives
    // no answer.
    if (fog) fog->setCallback([this] { answer(kAnswerCancel); });
}

void GUIDialog::onButtonRelease(stage::Ref*, int tag) {
    answer(tag == kTagOk ? kAnswerOk : kAnswerCancel);
}

// Closes without calling resultCallback, so the caller gets no answer this way.
void GUIDialog::onBackKeyPress() {
    if (closing) return;
    closing = true;
    hideGUI();
}

void GUIDialog::answer(int answer) {
    if (closing) return;
    closing = true;
    if (!resultCallback) {
        hideGUI();
        return;
    }
    // The answer first, then the exit transition.
    runAction(stage::Sequence::create({stage::CallFunc::create([this, answer] { resultCallback(answer); }),
                                       stage::CallFunc::create([this] { hideGUI(); })}));
}

std::string GUIDialog::firstBytes(const std::string& utf8, size_t maxBytes) {
    if (utf8.size() <= maxBytes) return utf8;
    std::string kept;
    // Whole characters only: with a limit of 5 bytes, three 2-byte characters give 4 bytes, as the
    // third would make 6. Stopping at the first that does not fit, instead of skipping it, keeps
    // the result a true beginning of the text.
    for (const std::string& character : stage::Utf8Characters::split(utf8)) {
        if (kept.size() + character.size() > maxBytes) break;
        kept += character;
    }
    return kept;
}
