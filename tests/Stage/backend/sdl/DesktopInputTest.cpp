/*
 * Feeds hand-built SDL events to a DesktopInput and checks what comes out at the far end: touches
 * and key codes at the engine's listeners, and text in a text field. The helper functions build
 * the events, the fixture passes them to the input in order, and the listeners write readable
 * lines into a log that each test compares with its expected one. The input remembers which
 * touches are down between events, so the order of events within a test matters. The engine is one
 * shared instance, so the fixture gives it a new scene before each test and ends that scene
 * afterwards.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Stage/backend/common/SdlFontRasterizer.h"
#include "Stage/backend/sdl/DesktopInput.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/input/EventListenerKeyboard.h"
#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/TextField.h"
#include "Stage/ui/TextInput.h"

namespace stage {
namespace {

using Lines = std::vector<std::string>;

// The defaults describe the left button of a real mouse. A test passes SDL_TOUCH_MOUSEID as
// `which` to imitate the mouse events SDL derives from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The button state of the motion event stays zero, so a drag in these tests can be recognised only
// by the press that came before it.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

/// `x` and `y` are fractions of the window, as SDL reports fingers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Only the key code is filled in; scancode and modifiers stay zero.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
}

SDL_Event typed(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The text lives in a fixed array inside the event; SDL_strlcpy cuts at its size and keeps the
    // terminating zero.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

/// A scene whose listeners claim every touch and log "<phase> <id> <x>,<y>" and "key <code>".
/// The window is 900 x 800 points with a 720 x 1280 visible area: bars of 225 points left and right,
/// 1.6 design points per window point.
class DesktopInputTest : public testing::Test {
protected:
    // Finger events ask SDL what kind of device sent them, which needs its video layer; the dummy
    // driver gives one without a display.
    static void SetUpTestSuite() {
        // SDL offers its dummy driver only to a caller that names it in the hint.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_VideoInit("dummy"), 0) << SDL_GetError();
    }
    // Resetting the hint keeps the dummy driver from being forced on suites that run later in the
    // same process.
    static void TearDownTestSuite() {
        SDL_VideoQuit();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }

    void SetUp() override {
        // Text for the text field's test.
        Platform parts;
        parts.fontRasterizer = std::make_shared<SdlFontRasterizer>();
        platform = std::make_unique<NullPlatform>(std::move(parts));
        Scene* scene = Scene::create();
        Engine::instance().runWithScene(scene);
        auto* touches = EventListenerTouchOneByOne::create();
        // The comma expression logs first and then returns true, which claims the touch; the later
        // phases are delivered to the listener that claimed it.
        touches->onTouchBegan = [this](const Touch& t) { return record("began", t), true; };
        touches->onTouchMoved = [this](const Touch& t) { record("moved", t); };
        touches->onTouchEnded = [this](const Touch& t) { record("ended", t); };
        touches->onTouchCancelled = [this](const Touch& t) { record("cancelled", t); };
        Engine::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = EventListenerKeyboard::create();
        // Only releases are logged, so a press that reached the log would show up as an unexpected
        // line.
        keys->onKeyReleased = [this](KeyCode code) {
            log.push_back("key " + std::to_string(static_cast<int>(code)));
        };
        Engine::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    }
    // The platform goes last, so it is still there while the scene ends and the pool releases what
    // it holds.
    void TearDown() override {
        Engine::instance().endScene();
        AutoreleasePool::instance().drain();
        platform.reset();
    }

    // Rounding to whole design points keeps the expected lines free of floating-point noise.
    void record(const char* phase, const Touch& touch) {
        const Vec2& at = touch.getLocation();
        log.push_back(std::string(phase) + " " + std::to_string(touch.getId()) + " " +
                      std::to_string(std::lround(at.x)) + "," + std::to_string(std::lround(at.y)));
    }

    // Every event sent must make handle() return true, including those that lead to no touch at
    // all, such as a press in a bar.
    void send(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& event : events) EXPECT_TRUE(input.handle(event)) << "event type " << event.type;
    }

    // The input gets a function that returns the letterbox, not a letterbox. Window and drawable
    // have the same size here, so one window point is one pixel, and the 450 x 800 viewport starts
    // at x = 225.
    DesktopInput input{Engine::instance().eventDispatcher(),
                       [] { return Letterbox(Size(900, 800), Size(900, 800), Rect(0, 0, 720, 1280)); }};
    std::unique_ptr<NullPlatform> platform;
    Lines log;
};

// Follows one drag from hover to release. The motion before the press and the one after the
// release must leave no line in the log.
TEST_F(DesktopInputTest, LeftButtonIsFingerZeroInDesignPoints) {
    send({mouseMotion(300, 300),  // hovering touches nothing
          mouseButton(SDL_MOUSEBUTTONDOWN, 450, 400), mouseMotion(500, 400),
          mouseMotion(700, 100),  // dragged on into the bar: the finger goes on beyond the edge
          mouseButton(SDL_MOUSEBUTTONUP, 700, 100), mouseMotion(450, 400)});
    // Window y runs down and design y runs up: (450, 400) becomes ((450 - 225) * 1.6, (800 - 400)
    // * 1.6) = (360, 640). The point in the bar, (700, 100), becomes (760, 1120), beyond the
    // design's width of 720 and not clamped to it.
    EXPECT_EQ(log, (Lines{"began 0 360,640", "moved 0 440,640", "moved 0 760,1120", "ended 0 760,1120"}));
    EXPECT_EQ(input.activeTouchCount(), 0u);
}

// One input goes through all cases in turn, so each must also leave no touch down for the next. In
// the first case the press at x = 100 lies left of the viewport's edge at 225, and moving onto the
// viewport afterwards must not start a touch late. The events SDL makes up are dropped because the
// real device's event already stands for the same contact; taking both would count it twice.
TEST_F(DesktopInputTest, EventsThatAreNoFingerOfOursAreIgnored) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
    };
    const Case cases[] = {
        {"a press in a bar",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 400), mouseMotion(450, 400),
          mouseButton(SDL_MOUSEBUTTONUP, 450, 400)}},
        {"the right button",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 450, 400, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONUP, 450, 400, SDL_BUTTON_RIGHT)}},
        {"the mouse SDL makes up from a touch",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 450, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseMotion(460, 400, SDL_TOUCH_MOUSEID),
          mouseButton(SDL_MOUSEBUTTONUP, 460, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}},
        {"the touch SDL makes up from the mouse",
         {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
          finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)}},
        {"a finger down in a bar",
         {finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}},
        {"a finger that never came down",
         {finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), finger(SDL_FINGERUP, 9, 0.5f, 0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        send(c.events);
        EXPECT_EQ(log, Lines{});
        EXPECT_EQ(input.activeTouchCount(), 0u);
    }
}

// Id 0 stays with the mouse even while no button is down, so fingers start at 1. Fingers 101 and
// 202 get 1 and 2; lifting 101 frees 1, which 303 then takes.
TEST_F(DesktopInputTest, TouchScreenFingersTakeTheLowestFreeIdAfterTheMouse) {
    send({finger(SDL_FINGERDOWN, 101, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 202, 0.5f, 0.25f),
          finger(SDL_FINGERMOTION, 101, 0.625f, 0.5f), finger(SDL_FINGERUP, 101, 0.625f, 0.5f),
          finger(SDL_FINGERDOWN, 303, 0.5f, 0.875f)});
    // Fractions scale by the whole window, bars included: 0.625 * 900 = 562.5, and (562.5 - 225) *
    // 1.6 = 540. For 303, 0.875 * 800 = 700 gives (800 - 700) * 1.6 = 160.
    EXPECT_EQ(log, (Lines{"began 1 360,640", "began 2 360,960", "moved 1 540,640", "ended 1 540,640",
                          "began 1 360,160"}));
    // Fingers 202 and 303 are still down.
    EXPECT_EQ(input.activeTouchCount(), 2u);
}

// Escape and the Android-style back key share one code, so a listener for going back needs to know
// just that one. The letter key has no line in the log, though handle() still returns true for it.
TEST_F(DesktopInputTest, ReleasedKeysReachTheListenersByTheirCodes) {
    struct Case {
        SDL_Keycode sym;
        Lines heard;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, {"key 6"}},
        {SDLK_AC_BACK, {"key 6"}},
        {SDLK_RETURN, {"key 35"}},
        {SDLK_SPACE, {"key 59"}},
        {SDLK_LEFT, {"key 26"}},
        {SDLK_DOWN, {"key 29"}},
        {SDLK_a, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        log.clear();
        EXPECT_TRUE(input.handle(key(SDL_KEYDOWN, c.sym)));
        EXPECT_EQ(log, Lines{}) << "pressing says nothing; the release does";
        EXPECT_TRUE(input.handle(key(SDL_KEYUP, c.sym)));
        EXPECT_EQ(log, c.heard);
    }
}

TEST_F(DesktopInputTest, TypingGoesToTheTextFieldThatHoldsTheKeyboard) {
    TextField* field = TextField::create("Name", "res/Font/Roboto-Regular.ttf", 30);
    ASSERT_NE(field, nullptr);
    Engine::instance().getRunningScene()->addChild(field);

    // Typed text and Backspace before any field is attached must be dropped, not kept for the
    // field that attaches next.
    send({typed("lost"), key(SDL_KEYDOWN, SDLK_BACKSPACE)});
    EXPECT_EQ(field->getString(), "") << "no field holds the keyboard yet";

    field->attachWithIME();
    // The "â" takes two bytes in UTF-8, so "ân" is one event with two characters in three bytes.
    // Backspace then removes the "x".
    send({typed("L"), typed("ân"), typed("x"), key(SDL_KEYDOWN, SDLK_BACKSPACE)});
    EXPECT_EQ(field->getString(), "Lân") << "text as typed, in UTF-8; Backspace takes one character";

    // The press of Return ends the editing, so the "!" sent next finds no field and the name stays
    // as it was.
    send({key(SDL_KEYDOWN, SDLK_RETURN)});
    EXPECT_FALSE(field->isAttachedWithIME()) << "Return ends the editing";
    EXPECT_FALSE(TextInput::instance().isKeyboardOpen());
    send({typed("!"), key(SDL_KEYUP, SDLK_RETURN)});
    EXPECT_EQ(field->getString(), "Lân");
    // This is the only key release the test sends; the Backspace events above are presses, which
    // the key listener does not log.
    EXPECT_EQ(log, Lines{"key 35"}) << "the listeners still hear the key itself";
}

TEST_F(DesktopInputTest, CancellingEndsEveryTouchDownAtItsLastPlace) {
    send({mouseButton(SDL_MOUSEBUTTONDOWN, 450, 400), mouseMotion(500, 400),
          finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f)});
    // Drops the "began" and "moved" lines, so that what follows shows the cancellation alone.
    log.clear();
    input.cancelTouches();
    // The mouse touch is cancelled at the point it was dragged to, (500, 400) or 440,640 in the
    // design, not where it was pressed. The finger, SDL id 5, has touch id 1.
    EXPECT_EQ(log, (Lines{"cancelled 0 440,640", "cancelled 1 360,960"}));
    EXPECT_EQ(input.activeTouchCount(), 0u);

    log.clear();
    // The button and the finger are still physically down after a cancellation, so their releases
    // do arrive later; they must match no touch.
    send({mouseButton(SDL_MOUSEBUTTONUP, 500, 400), finger(SDL_FINGERUP, 5, 0.5f, 0.25f)});
    EXPECT_EQ(log, Lines{}) << "a touch cancelled is over; its release is not heard";
}

}  // namespace
}  // namespace stage
