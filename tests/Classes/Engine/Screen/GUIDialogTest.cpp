/*
 * Opens the game's dialog box through g_layerMgr->showDialogBox() on the headless backend and
 * checks what it shows, what it answers and when it leaves the scene. ask() opens a question whose
 * callback appends to `answers`, while `held` keeps the dialog alive after its removal; a test
 * then waits out the entry transition, taps fixed points and reads those two members. Time passes
 * only as frames are stepped, 60 to the second, so every wait is an exact number of frames. The
 * byte limit on questions is also checked directly on GUIDialog::firstBytes().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Screen/GUIDialog.h"
#include "Engine/Screen/ModalLayer.h"
#include "Stage/base/RefPtr.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/Utf8Characters.h"
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

// Where the layout puts the dialog's buttons, and a point on the backdrop outside the panel.
const stage::Vec2 kOk(235, 480);
const stage::Vec2 kCancel(485, 480);
// Halfway between the other two buttons: (235 + 485) / 2 = 360, the middle of the 720 wide stage.
const stage::Vec2 kExit(360, 480);
const stage::Vec2 kBackdrop(360, 1100);
const stage::Vec2 kPanel(360, 760);

class GUIDialogTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A scene has to run before a dialog is asked for; without one showDialogBox() returns
        // nullptr, as the last test shows.
        runEmptyScene();
    }

    /// A question on stage; its answers go to `answers`.
    GUIDialog* ask(const std::string& text = "Start a new game?") {
        GUIDialog* dialog =
            g_layerMgr->showDialogBox(text, [this](int answer) { answers.push_back(answer); });
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function must return a pointer. Callers therefore check the result again with ASSERT_NE
        // before going on.
        EXPECT_NE(dialog, nullptr);
        // Drops the reference to any earlier dialog, so onStage() speaks only of the newest one.
        held = dialog;
        return dialog;
    }
    void tap(const stage::Vec2& where) {
        backend->input().tap(0, where);
        // Enough frames for the touch to be handled and the answer to arrive, since tests read
        // `answers` right after a tap. At 0.05 s it is also short enough that a closing dialog is
        // still on stage afterwards.
        backend->stepFrames(3);
    }
    /// Past the entry transition.
    void waitShown() { runFor(BaseLayer::kTransitionSeconds + 0.05f); }
    // Reads the parent through `held`, which stays valid after the scene has let go of the dialog.
    bool onStage() const { return held && held->getParent() != nullptr; }

    std::vector<int> answers;
    /// Kept so that it can be looked at after it has left the scene.
    stage::RefPtr<GUIDialog> held;
};

TEST_F(GUIDialogTest, AQuestionOpensAboveEveryScreenWithOkAndCancel) {
    GUIDialog* dialog = ask();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), engine().getRunningScene());
    EXPECT_EQ(dialog->getLocalZOrder(), LayerMgr::kDialogZOrder);
    EXPECT_EQ(dialog->getLayerId(), LAYER_DIALOG);
    EXPECT_EQ(dialog->getTag(), BaseLayer::kScreenTag);
    // Fatal, because the lines below dereference all three buttons.
    ASSERT_TRUE(dialog->getOkButton() && dialog->getCancelButton() && dialog->getExitButton());
    EXPECT_TRUE(dialog->getOkButton()->isVisible());
    EXPECT_TRUE(dialog->getCancelButton()->isVisible());
    EXPECT_FALSE(dialog->getExitButton()->isVisible());
    EXPECT_EQ(dialog->getMessageLabel()->getString(), "Start a new game?");
    EXPECT_EQ(dialog->getMessageLabel()->getDimensions(), stage::Size(480, 0));
    ASSERT_NE(dialog->getFog(), nullptr);
    // The fog reaches its full 150 during the entry transition, so its opacity is read only after
    // that.
    waitShown();
    EXPECT_EQ(dialog->getFog()->getOpacity(), 150);
}

TEST_F(GUIDialogTest, OkAnswersOneCancelZeroBeforeTheDialogCloses) {
    const std::pair<stage::Vec2, int> cases[] = {{kOk, 1}, {kCancel, 0}};
    for (const auto& [button, expected] : cases) {
        // The whole list is compared below; without this the second pass would see {1, 0} instead
        // of {0}.
        answers.clear();
        GUIDialog* dialog = ask();
        ASSERT_NE(dialog, nullptr);
        waitShown();
        tap(button);
        EXPECT_EQ(answers, std::vector<int>{expected});
        EXPECT_TRUE(onStage()) << "the exit transition runs after the answer";
        // 18 frames, which with the 3 stepped by tap() give the exit transition 0.35 s to finish.
        runFor(0.3f);
        EXPECT_FALSE(onStage());
    }
}

TEST_F(GUIDialogTest, ADialogAnswersOnceEvenWhenTouchedWhileItCloses) {
    ASSERT_NE(ask(), nullptr);
    waitShown();
    tap(kOk);
    // This touch lands 3 frames after the one on OK and the next one 6 frames after it, while the
    // dialog is still closing. Were either accepted, a 0 would follow the 1 in `answers`.
    tap(kCancel);
    tap(kBackdrop);
    runFor(0.5f);
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_FALSE(onStage());
}

TEST_F(GUIDialogTest, TheBackdropAnswersZeroOnlyOnceTheDialogIsShown) {
    ASSERT_NE(ask(), nullptr);
    // Two frames here and three in tap() make 5 frames, about 0.08 s, so this touch falls inside
    // the entry transition. It must be ignored for good, not kept until the dialog is shown, which
    // is why the check comes after waitShown().
    backend->stepFrames(2);
    tap(kBackdrop);
    waitShown();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(onStage());
    // The panel keeps its touches from the backdrop.
    tap(kPanel);
    EXPECT_TRUE(answers.empty());
    tap(kBackdrop);
    EXPECT_EQ(answers, std::vector<int>{0});
    runFor(0.3f);
    EXPECT_FALSE(onStage());
}

TEST_F(GUIDialogTest, ANoticeShowsTheWholeTextWithOnlyTheCloseButton) {
    // 400 bytes, well over the 305 a question may keep: a text passed without a callback is not
    // cut.
    const std::string text(400, 'x');
    GUIDialog* dialog = g_layerMgr->showDialogBox(text);
    ASSERT_NE(dialog, nullptr);
    held = dialog;
    EXPECT_EQ(dialog->getMessageLabel()->getString(), text);
    EXPECT_FALSE(dialog->getOkButton()->isVisible());
    EXPECT_FALSE(dialog->getCancelButton()->isVisible());
    EXPECT_TRUE(dialog->getExitButton()->isVisible());
    waitShown();
    tap(kExit);
    runFor(0.3f);
    EXPECT_FALSE(onStage());

    // A notice has a second way out: a touch on the backdrop closes it just as its button does.
    held = g_layerMgr->showDialogBox("Tap outside");
    waitShown();
    tap(kBackdrop);
    runFor(0.3f);
    EXPECT_FALSE(onStage());
}

TEST_F(GUIDialogTest, TheBackKeyClosesWithoutAnAnswerWhenEnabled) {
    GUIDialog* dialog = ask();
    ASSERT_NE(dialog, nullptr);
    waitShown();
    // The first release comes before enableKeyBack() and must change nothing; the same release
    // after it closes the dialog.
    backend->input().keyReleased(stage::KeyCode::Back);
    backend->stepFrames(1);
    EXPECT_TRUE(onStage()) << "the dialog listens for the back key only when asked to";
    dialog->enableKeyBack();
    backend->input().keyReleased(stage::KeyCode::Back);
    runFor(0.3f);
    EXPECT_FALSE(onStage());
    // The back key skips the callback altogether, unlike Cancel and the backdrop, which answer 0.
    EXPECT_TRUE(answers.empty());
}

TEST_F(GUIDialogTest, ButtonTitlesAreLiftedAndOutlinedInTheirColours) {
    GUIDialog* dialog = ask();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        stage::Button* button;
        stage::Color4B outline;
    };
    const Case cases[] = {{dialog->getOkButton(), {55, 94, 3, 255}},
                          {dialog->getCancelButton(), {97, 54, 4, 255}},
                          {dialog->getExitButton(), {3, 45, 94, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->getName());
        // The layout offsets each title by 1 point; the dialog lifts it by 2 more.
        EXPECT_EQ(c.button->getTitleOffset(), stage::Vec2(0, 3));
        const stage::TextStyle& title = c.button->getTitle().style();
        EXPECT_EQ(title.outlineSize, 2.0f);
        EXPECT_EQ(title.outlineColor, c.outline);
    }
}

TEST_F(GUIDialogTest, TheTitleAndButtonsSpeakTheUsersLanguage) {
    struct Case {
        int language;
        std::vector<std::string> texts;  // title, OK, Cancel, close
    };
    const Case cases[] = {{0, {"Thông báo", "Đồng ý", "Hủy", "Đóng"}},
                          {1, {"Notice", "OK", "Cancel", "Close"}},
                          {-1, {"Notice", "OK", "Cancel", "Close"}}};
    for (const Case& c : cases) {
        // Set before the dialog is made, and each pass opens a new one, so the test says nothing
        // about rewording a dialog already open. The value -1, which is neither 0 nor 1, gets the
        // English texts.
        g_userInfo->languageGame = c.language;
        GUIDialog* dialog = ask();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ((std::vector<std::string>{
                      dialog->getTitleLabel()->getString(), dialog->getOkButton()->getTitleText(),
                      dialog->getCancelButton()->getTitleText(), dialog->getExitButton()->getTitleText()}),
                  c.texts)
            << c.language;
    }
}

// Vietnamese in precomposed letters (2 or 3 bytes each) and with combining tone marks.
TEST_F(GUIDialogTest, AQuestionKeepsAtMost305BytesAndNeverHalfACharacter) {
    const std::string precomposed = "Bạn có muốn chơi lại từ đầu không? ";
    // A hex escape takes in every hex digit that follows it. These work because each mark is
    // followed by a space, an n or an i; a letter from a to f there would need the literal split
    // in two.
    const std::string combining = "Ba\xcc\xa3n co\xcc\x81 muô\xcc\x81n chơi la\xcc\xa3i? ";
    struct Case {
        std::string text;
        size_t expectedBytes;  // 0: just check the cut
    };
    std::string longAscii(400, 'a');
    std::string viet, vietCombining;
    while (viet.size() < 400) viet += precomposed;
    while (vietCombining.size() < 400) vietCombining += combining;
    const Case cases[] = {
        {longAscii, 305},
        {std::string(305, 'b'), 305},
        {"Short", 5},
        {"", 0},
        {std::string(304, 'c') + "đ", 304},  // "đ" is two bytes: it does not fit
        {viet, 0},
        {vietCombining, 0},
    };
    // Each text is checked from two sides: the cut is a whole-character start of the text within
    // the limit, and the next character would have gone over it.
    for (const Case& c : cases) {
        const std::string cut = GUIDialog::firstBytes(c.text, GUIDialog::kQuestionBytes);
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_LE(cut.size(), 305u);
        EXPECT_EQ(c.text.compare(0, cut.size(), cut), 0) << "a start of the text";
        // An expected 0 is ambiguous, so the length decides: the empty text must really give 0
        // bytes, while the two Vietnamese texts, at least 400 bytes long, skip the exact size and
        // rely on the checks below.
        if (c.expectedBytes || c.text.size() <= 305) {
            EXPECT_EQ(cut.size(), c.expectedBytes);
        }
        // Cut between characters: the kept characters are the text's first ones, whole.
        const std::vector<std::string> whole = stage::Utf8Characters::split(c.text);
        const std::vector<std::string> kept = stage::Utf8Characters::split(cut);
        // Also guards std::equal, which reads as many elements from `whole` as `kept` holds.
        ASSERT_LE(kept.size(), whole.size());
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), whole.begin()));
        // And nothing more would have fitted.
        if (kept.size() < whole.size()) {
            // For the 304 c's and "đ", 304 bytes are kept and the next character has 2: 304 + 2 =
            // 306, which is over 305.
            EXPECT_GT(cut.size() + whole[kept.size()].size(), 305u);
        }
    }
    // Through the dialog.
    GUIDialog* dialog = ask(viet);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMessageLabel()->getString(), GUIDialog::firstBytes(viet, 305));
}

TEST_F(GUIDialogTest, NoDialogWithoutARunningScene) {
    engine().endScene();
    backend->stepFrames(1);
    // Capturing starts after the scene has ended, so the one error counted comes from
    // showDialogBox() and not from the shutdown.
    LogCapture log;
    EXPECT_EQ(g_layerMgr->showDialogBox("Nobody sees this"), nullptr);
    EXPECT_EQ(log.countAt(stage::LogLevel::Error), 1);
}

}  // namespace
