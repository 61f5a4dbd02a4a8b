/*
 * Checks how a text field takes and gives up the keyboard, and how its text and size change. A tap
 * attaches a field to the shared TextInput, which passes typed text and deletions to the attached
 * field and keeps a list of requests to open and close the keyboard. The listener set in makeField
 * writes events and their senders into two lists, so their order can be compared as well as their
 * number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stage/ui/TextField.h"
#include "Stage/ui/TextInput.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

using Events = std::vector<TextFieldEventType>;
using Requests = std::vector<KeyboardRequest>;
using E = TextFieldEventType;
using K = KeyboardRequest;

/// The backend's side of the keyboard: counts what it is told.
struct CountingKeyboard : KeyboardDriver {
    void openKeyboard() override { ++opened; }
    void closeKeyboard() override { ++closed; }
    int opened = 0;
    int closed = 0;
};

/// A name field with its box kept at 200 x 40, centred at (200, 200): it covers 100..300 across
/// and 180..220 up.
class TextFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // TextInput is one shared instance, so requests left by an earlier test would otherwise
        // stand in front of this one's.
        TextInput::instance().clearKeyboardRequests();
        field = makeField(Vec2(200, 200));
    }

    TextField* makeField(const Vec2& at) {
        TextField* made = TextField::create("Your name", kFont, 24);
        made->setKeepLayoutSize(true);
        made->setContentSize(Size(200, 40));
        made->setPosition(at);
        // Both lists grow together: senders[i] is the field that sent events[i]. Clearing only one
        // of them ends that pairing.
        made->addEventListener([this](Ref* sender, TextFieldEventType type) {
            events.push_back(type);
            senders.push_back(sender);
        });
        scene->addChild(made);
        return made;
    }
    static const Requests& requests() { return TextInput::instance().getKeyboardRequests(); }
    static void type(const std::string& text) { TextInput::instance().insertText(text); }

    TextField* field = nullptr;
    Events events;
    std::vector<Ref*> senders;
};

TEST_F(TextFieldTest, ATapTakesTheKeyboardAndTypedTextArrives) {
    tap(Vec2(150, 200));
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(TextInput::instance().getAttachedField(), field);
    EXPECT_EQ(requests(), (Requests{K::Open}));

    type("Minh");
    type(" Anh");
    TextInput::instance().deleteBackward();
    EXPECT_EQ(field->getString(), "Minh An");
    EXPECT_EQ(events, (Events{E::AttachWithIME, E::InsertText, E::InsertText, E::DeleteBackward}));
    EXPECT_EQ(senders.front(), field);
}

TEST_F(TextFieldTest, LetsTheKeyboardGoOnReturnOnATouchElsewhereOrOffStage) {
    struct Case {
        const char* what;
        void (*detach)(TextField*);
    };
    // The first case also types "Lan" before its Return. The others leave the text alone, so it is
    // still there after the loop.
    const Case cases[] = {
        {"Return", [](TextField*) { TextInput::instance().insertText("Lan\n"); }},
        {"a touch outside", [](TextField*) { tap(Vec2(20, 20)); }},
        {"leaving the stage", [](TextField* f) { f->removeFromParent(); }},
        {"code", [](TextField* f) { f->detachWithIME(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case that leaves the stage takes the field out of the scene, and the next tap can
        // reach it only once it is back.
        if (!field->getParent()) scene->addChild(field);
        events.clear();
        TextInput::instance().clearKeyboardRequests();
        tap(Vec2(200, 200));
        c.detach(field);
        EXPECT_FALSE(field->isAttachedWithIME());
        EXPECT_FALSE(TextInput::instance().isKeyboardOpen());
        EXPECT_EQ(requests(), (Requests{K::Open, K::Close}));
        // Only the ends of the list are compared, because the Return case has an InsertText
        // between attaching and detaching.
        EXPECT_EQ(events.front(), E::AttachWithIME);
        EXPECT_EQ(events.back(), E::DetachWithIME);
    }
    EXPECT_EQ(field->getString(), "Lan") << "the text before the Return is kept";
}

TEST_F(TextFieldTest, OneFieldHoldsTheKeyboardAtATime) {
    TextField* other = makeField(Vec2(200, 400));
    tap(Vec2(200, 200));
    tap(Vec2(200, 400));
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_TRUE(other->isAttachedWithIME());
    // The first field must let go before the second attaches, and the detach event still comes
    // from the first.
    EXPECT_EQ(requests(), (Requests{K::Open, K::Close, K::Open}));
    EXPECT_EQ(events, (Events{E::AttachWithIME, E::DetachWithIME, E::AttachWithIME}));
    EXPECT_EQ(senders, (std::vector<Ref*>{field, field, other}));
}

/// The same field on a platform with a keyboard of its own.
class TextFieldKeyboardTest : public TextFieldTest {
protected:
    Platform platformParts() override {
        Platform parts;
        parts.keyboardDriver = keyboard;
        return parts;
    }
    // Built with the fixture object, before SetUp runs, so platformParts has it to hand over. The
    // test keeps this pointer to read the counts.
    std::shared_ptr<CountingKeyboard> keyboard = std::make_shared<CountingKeyboard>();
};

TEST_F(TextFieldKeyboardTest, TheBackendsKeyboardIsAskedAsWell) {
    tap(Vec2(200, 200));
    EXPECT_EQ(keyboard->opened, 1);
    type("\n");
    EXPECT_EQ(keyboard->closed, 1);
    EXPECT_EQ(events, (Events{E::AttachWithIME, E::DetachWithIME})) << "a lone Return adds nothing";
}

TEST_F(TextFieldTest, TheMaximumLengthCountsCharactersNotBytes) {
    field->setMaxLength(6);
    tap(Vec2(200, 200));
    // Eight characters meet a limit of six: the first six are kept and the rest dropped, rather
    // than the whole insert refused. The "x" then finds no room and sends no event, hence the
    // single InsertText below.
    type("Việt Nam");
    EXPECT_EQ(field->getString(), "Việt N");
    type("x");
    EXPECT_EQ(field->getString(), "Việt N") << "a full field takes nothing";
    EXPECT_EQ(events, (Events{E::AttachWithIME, E::InsertText}));

    field->setString("Nguyễn Văn A");
    EXPECT_EQ(field->getString(), "Nguyễn");
    // A lower limit also cuts the text already there, from six characters to three.
    field->setMaxLength(3);
    EXPECT_EQ(field->getString(), "Ngu");
}

TEST_F(TextFieldTest, DeletingRemovesAWholeCharacter) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // In the second case the e and its two marks take five bytes and must go in one step; deleting
    // by byte or by code point would leave part of the letter.
    const Case cases[] = {
        {"a precomposed letter", "Việ", "Vi"},
        {"a letter with combining marks", "Vie\xCC\xA3\xCC\x82", "Vi"},
        {"plain ASCII", "Vi", "V"},
        {"nothing left", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->setString(c.text);
        field->deleteBackward();
        EXPECT_EQ(field->getString(), c.expected);
    }
}

TEST_F(TextFieldTest, ItsSizeFollowsTheTextUnlessItKeepsItsLayoutSize) {
    EXPECT_EQ(field->getContentSize(), Size(200, 40));
    field->setString("A much longer name than fits in the box");
    EXPECT_EQ(field->getContentSize(), Size(200, 40)) << "kept";

    // Switching this off measures the text at once; switching it on again brings back 200 x 40
    // without another setContentSize.
    field->setKeepLayoutSize(false);
    const Size longText = field->getContentSize();
    EXPECT_GT(longText.width, 200);
    field->setString("");
    const Size placeholder = field->getContentSize();
    EXPECT_LT(placeholder.width, longText.width);
    EXPECT_GT(placeholder.width, 0) << "an empty field measures its placeholder";
    EXPECT_EQ(field->getTextBlock().text(), "Your name");
    EXPECT_EQ(field->getTextBlock().style().textColor, field->getPlaceholderColor());

    field->setKeepLayoutSize(true);
    EXPECT_EQ(field->getContentSize(), Size(200, 40)) << "the layout size was remembered";
}

TEST_F(TextFieldTest, AFieldFreedWhileAttachedLeavesNothingBehind) {
    tap(Vec2(200, 200));
    // Leaving the scene detaches the field, and the drain then frees it. TextInput must have
    // dropped its pointer by then, since the calls at the end would go through it.
    field->removeFromParent();
    AutoreleasePool::instance().drain();  // frees the field
    EXPECT_EQ(TextInput::instance().getAttachedField(), nullptr);
    EXPECT_EQ(requests().back(), K::Close);
    type("ignored");  // nothing to type into, and nothing dangling
    TextInput::instance().deleteBackward();
}

}  // namespace
}  // namespace stage
