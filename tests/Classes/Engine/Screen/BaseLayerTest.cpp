/*
 * Builds screens from a fixture layout and checks what BaseLayer does with them: loading and
 * scaling, lookups by name and tag, input, fog and the gray shader. Input is injected into the
 * headless backend and takes effect as frames are stepped, so a test queues touches or keys,
 * steps, and then compares the calls that RecordingLayer noted. Such a list starts with "initGUI"
 * and "localization", which creation itself adds. Colours are judged from a rendered frame, and
 * sounds from the audio driver's event list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Screen/ModalLayer.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/base/RefPtr.h"
#include "Stage/input/KeyCode.h"
#include "Stage/render/ShaderProgram.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/TextField.h"
#include "tests/Classes/Engine/Screen/RecordingLayer.h"
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

// VANTOR_TEST_DIR must be a string literal, as it is joined to the path at compile time. The node
// names and tags used in the tests come from this layout, so a change to it has to be matched
// here.
const std::string kLayout = VANTOR_TEST_DIR "/Classes/Engine/Screen/fixtures/screen.csb";

// Adds to ScreenFixture a click counter and a screen that is already on stage.
class BaseLayerTest : public ScreenFixture {
protected:
    /// How many times the click sound started.
    int clicks() const {
        // Counts over the whole event list, so the number grows through a test and a silent tap
        // shows as an unchanged count.
        int count = 0;
        for (const auto& event : backend->audio().events())
            count += event.kind == stage::HeadlessAudioDriver::Event::Kind::Start &&
                     event.path.find("sound/ButtonClick.mp3") != std::string::npos;
        return count;
    }

    /// The fixture screen, on stage in a scene of its own.
    RecordingLayer* addScreen() {
        // A failed creation is reported here and returned as null, so callers still assert the
        // pointer before they use it. The parent scene holds the screen.
        RecordingLayer* screen = RecordingLayer::create(7, kLayout);
        EXPECT_NE(screen, nullptr);
        if (screen) runEmptyScene()->addChild(screen);
        return screen;
    }
};

TEST_F(BaseLayerTest, InitLoadsCentresAndWiresTheLayoutBeforeTheScreensOwnHooks) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTag(), BaseLayer::kScreenTag);
    EXPECT_EQ(screen->getLayerId(), 7);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"initGUI", "localization"}));
    // The hook may look up controls, because the layout is already in place when it runs.
    EXPECT_TRUE(screen->sawRootInInitGUI);
    stage::Node* root = screen->getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), screen);
    EXPECT_EQ(root->getAnchorPoint(), stage::Vec2(0.5f, 0.5f));
    // Half of 720 x 1280; with the anchor in the middle this centres the layout on the screen.
    EXPECT_EQ(root->getPosition(), stage::Vec2(360, 640));
    EXPECT_EQ(root->getContentSize(), stage::Size(720, 1280));
    // Every node of the layout cascades its opacity, so the fades multiply down the tree.
    for (const char* name : {"marks", "plain", "twin", "hidden", "inner", "field"}) {
        stage::Node* node = screen->getControlByName(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_TRUE(node->isCascadeOpacityEnabled()) << name;
    }
    // Each layout button is styled once, in tree order, and zooms when pressed.
    EXPECT_EQ(screen->customized, (std::vector<std::string>{"outer", "inner", "deep", "btnPlay"}));
    EXPECT_TRUE(screen->getButton("btnPlay")->isPressZoomEnabled());
    EXPECT_TRUE(screen->getTextField("field")->isKeepLayoutSize());
}

TEST_F(BaseLayerTest, AMissingOrBrokenLayoutMakesNoScreenAndSaysWhichFile) {
    for (const std::string& file :
         {std::string("res/NoSuchScreen.csb"),
          std::string(VANTOR_TEST_DIR "/Classes/Engine/Screen/fixtures/broken.csb")}) {
        // A new capture for each file, so the error of the first cannot satisfy the checks for the
        // second.
        LogCapture log;
        EXPECT_EQ(RecordingLayer::create(4, file), nullptr) << file;
        EXPECT_GE(log.countContaining(file), 1) << file;
        EXPECT_GE(log.countAt(stage::LogLevel::Error), 1) << file;
    }
}

TEST_F(BaseLayerTest, InitWithoutALayoutRunsTheHooksOnly) {
    // With no file given, a missing root is not an error: the screen is made, gets its tag and
    // runs both hooks.
    RecordingLayer* screen = RecordingLayer::create(3);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getRootNode(), nullptr);
    EXPECT_EQ(screen->getTag(), BaseLayer::kScreenTag);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"initGUI", "localization"}));
}

// The scale factors follow the visible area the view's policy gives the window's shape.
TEST_F(BaseLayerTest, CustomPropertiesSetTheScaleTheyName) {
    // The fits are the visible size divided by 720 x 1280, and in each row uniform equals the
    // smaller of the two. Under FixedWidth a 1080 x 2340 window is scaled by 1080 / 720 = 1.5,
    // which leaves 2340 / 1.5 = 1560 units of height. Under FixedHeight 1536 x 2048 is scaled by
    // 1.6 and shows 1536 / 1.6 = 960 units of width.
    struct Case {
        float windowWidth, windowHeight;
        stage::ResolutionPolicy policy;
        float uniform, fitX, fitY;
    };
    const Case cases[] = {
        {720, 1280, stage::ResolutionPolicy::FixedWidth, 1.0f, 1.0f, 1.0f},
        // Taller than the design: 720 x 1560 visible.
        {1080, 2340, stage::ResolutionPolicy::FixedWidth, 1.0f, 1.0f, 1560.0f / 1280.0f},
        // Wider: 960 x 1280 visible; the uniform scale never grows past 1.
        {1536, 2048, stage::ResolutionPolicy::FixedHeight, 1.0f, 960.0f / 720.0f, 1.0f},
        // Narrower: 640 x 1280 visible.
        {600, 1200, stage::ResolutionPolicy::FixedHeight, 640.0f / 720.0f, 640.0f / 720.0f, 1.0f},
    };
    stage::View& view = engine().view();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight);
        // The view is set before the screen is created, since the factors are taken from the
        // visible area at creation. That is also why each row makes a new screen.
        view.setFrameSize(stage::Size(c.windowWidth, c.windowHeight));
        view.setDesignResolutionSize(720, 1280, c.policy);
        // This screen joins no scene, so the RefPtr is what holds it during the row.
        stage::RefPtr<RecordingLayer> screen(RecordingLayer::create(7, kLayout));
        ASSERT_TRUE(screen);
        EXPECT_FLOAT_EQ(screen->uniformScale, c.uniform);
        EXPECT_FLOAT_EQ(screen->fitScaleX, c.fitX);
        EXPECT_FLOAT_EQ(screen->fitScaleY, c.fitY);
        auto scaleOf = [&](const char* name) {
            stage::Node* node = screen->getControlByName(name);
            // A missing node gives -1, which no row expects, so it shows as a failed comparison
            // and not as a null access.
            return node ? std::make_pair(node->getScaleX(), node->getScaleY()) : std::make_pair(-1.0f, -1.0f);
        };
        // Set, not multiplied with the layout's 0.5; an unknown or miscased mark keeps it.
        EXPECT_EQ(scaleOf("plain"), std::make_pair(c.uniform, c.uniform));
        EXPECT_EQ(scaleOf("stretched"), std::make_pair(c.fitX, c.fitY));
        // "wide" changes only x and "tall" only y; the other axis keeps the 0.5 of the layout. In
        // the narrow row "wide" becomes 640 / 720 by 0.5.
        EXPECT_EQ(scaleOf("wide"), std::make_pair(c.uniform, 0.5f));
        EXPECT_EQ(scaleOf("tall"), std::make_pair(0.5f, c.uniform));
        EXPECT_EQ(scaleOf("caseMatters"), std::make_pair(0.5f, 0.5f));
        // The root takes the visible size, not the design size, so it covers 720 x 1560 in the
        // tall window.
        EXPECT_EQ(screen->getRootNode()->getContentSize(), view.getVisibleSize());
    }
    // Back to the 720 x 1280 view that positions such as (360, 640) in the other tests are
    // reckoned in.
    view.setFrameSize(stage::Size(720, 1280));
    view.setDesignResolutionSize(720, 1280, stage::ResolutionPolicy::FixedWidth);
}

TEST_F(BaseLayerTest, NameLookupsSearchWidgetsFromTheParentAndFallBackToTheWholeTree) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    stage::Node* group = screen->getControlByName("group");
    stage::Node* elsewhere = screen->getControlByName("elsewhere");
    ASSERT_TRUE(group && elsewhere);
    // Of two nodes of one name, the first in depth-first pre-order.
    EXPECT_EQ(screen->getImage("twin")->getTag(), 1);
    // The parent narrows the search, which reaches the second twin although the first comes
    // earlier in the tree.
    EXPECT_EQ(screen->getControlByName("twin", screen->getControlByName("plainBranch"))->getTag(), 2);
    // Absent under the parent but present elsewhere: found from the root.
    EXPECT_EQ(screen->getImage("lonely", group), screen->getControlByName("lonely"));
    // The widget search does not enter a plain node; the fallback walks every node.
    EXPECT_EQ(stage::Widget::findByName(group, "hidden"), nullptr);
    // The widget search just failed for this name under the same parent, so this result comes from
    // the fallback.
    EXPECT_NE(screen->getImage("hidden", group), nullptr);
    // The name search looks below its parent, never at the parent itself.
    EXPECT_EQ(screen->getControlByName("group", group), nullptr);
    // Unlike getControlByName, this lookup also considers the parent it is given.
    EXPECT_EQ(screen->getControl("group", group), group);
    // Typed lookups: a control of another type is none.
    EXPECT_EQ(screen->getButton("lonely"), nullptr);
    EXPECT_EQ(screen->getLabel("btnPlay"), nullptr);
    EXPECT_EQ(screen->getControl("nothing"), nullptr);
    // A null parent is accepted; the result is null because no node has this name.
    EXPECT_EQ(screen->getControlByName("nothing", nullptr), nullptr);
}

TEST_F(BaseLayerTest, ButtonByTagSkipsWhatIsInsideAnotherButton) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    stage::Node* inner = screen->getControlByName("inner");
    stage::Node* deep = screen->getControlByName("deep");
    // The engine's tag search enters buttons and meets the nested one first.
    EXPECT_EQ(screen->getControl(6), inner);
    // inner and deep both carry tag 6. The button lookup passes over inner, as it lies within
    // another button, and goes on to deep.
    EXPECT_EQ(screen->getButton(6), deep);
    EXPECT_EQ(screen->getButton(5), screen->getControlByName("outer"));
    // A button with tag 7 exists in the layout, as the taps below show, but not under this parent,
    // and the lookup does not widen to the whole tree.
    EXPECT_EQ(screen->getButton(7, screen->getControlByName("deeper")), nullptr);
    EXPECT_EQ(screen->getButton(42), nullptr);
    // The tag search has no fallback: under another parent it finds nothing.
    EXPECT_EQ(screen->getControl(7, screen->getControlByName("group")), nullptr);
}

TEST_F(BaseLayerTest, AButtonReleasedInsideClicksAndCallsTheHandlerWithItsTag) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    backend->stepFrames(1);
    // The tap is only queued here; the press and the release are handled during the frames stepped
    // next.
    backend->input().tap(0, stage::Vec2(360, 300));
    backend->stepFrames(3);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"initGUI", "localization", "began 7", "release 7"}));
    EXPECT_EQ(clicks(), 1);
    // The click obeys the sound switch; the handler runs anyway.
    g_userInfo->enableSound = -1;
    backend->input().tap(0, stage::Vec2(360, 300));
    backend->stepFrames(3);
    // Still the one start from the first tap, so the second made no sound.
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(screen->calls.back(), "release 7");
    // Two calls from creation and two for each of the two taps.
    EXPECT_EQ(screen->calls.size(), 6u);
}

TEST_F(BaseLayerTest, AButtonReleasedOutsideCallsNoHandler) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    backend->stepFrames(1);
    // The finger goes down on the button and is lifted 300 units away after two steps, which gives
    // two "moved" calls and no "release".
    backend->input().swipe(0, stage::Vec2(360, 300), stage::Vec2(360, 600), 0, 2);
    backend->stepFrames(5);
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"initGUI", "localization", "began 7", "moved 7", "moved 7"}));
}

TEST_F(BaseLayerTest, TheBackKeyCallsItsHookOnceOnReleaseAndOtherKeysNothing) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    backend->input().keyReleased(stage::KeyCode::Back);
    backend->stepFrames(1);
    // Only the two calls from creation are there, so the key went unnoticed.
    EXPECT_EQ(screen->calls.size(), 2u) << "no hook without enableKeyBack";
    // Enabled twice on purpose: a second listener would show as a second "back" in the list below.
    screen->enableKeyBack();
    screen->enableKeyBack();
    backend->input().keyReleased(stage::KeyCode::Enter);
    backend->input().keyReleased(stage::KeyCode::ArrowLeft, 1);
    backend->input().keyReleased(stage::KeyCode::Back, 2);
    backend->stepFrames(4);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"initGUI", "localization", "back"}));
}

TEST_F(BaseLayerTest, RawTouchesReachTheScreenOnlyWhileEnabled) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    LogCapture log;
    // Of the three equal taps in this test only the middle one falls while touches are enabled, so
    // the list holds a single began and ended pair.
    backend->input().tap(0, stage::Vec2(600, 900));
    backend->stepFrames(3);
    screen->setTouchEnable(true);
    // Repeating the current state must do nothing: one log line, and later one "touchBegan" for a
    // tap.
    screen->setTouchEnable(true);
    EXPECT_EQ(log.countContaining("SET TOUCH"), 1);
    backend->input().tap(0, stage::Vec2(600, 900));
    backend->stepFrames(3);
    screen->setTouchEnable(false);
    backend->input().tap(0, stage::Vec2(600, 900));
    backend->stepFrames(3);
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"initGUI", "localization", "touchBegan", "touchEnded"}));
}

TEST_F(BaseLayerTest, ImagesMadeIntoButtonsAndTouchControlsReportThroughTheirHooks) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    stage::ImageView* image = screen->getImage("lonely");
    ASSERT_NE(image, nullptr);
    // The picture and position give the image an area to tap, and the tag is the number that
    // appears in the recorded calls.
    image->loadTexture("res/Default/Button_Normal.png");
    image->setPosition(stage::Vec2(360, 800));
    image->setTag(11);
    screen->makeButtonFromImage(image);
    stage::Button* added = screen->addButton(12, "res/Default/Button_Orange.png", "", "");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getParent(), screen);
    EXPECT_TRUE(added->isPressZoomEnabled());
    added->setPosition(stage::Vec2(360, 1000));
    // A picture that cannot be loaded yields no button, so callers have to check the result.
    EXPECT_EQ(screen->addButton(13, "res/NoSuchPicture.png", "", ""), nullptr);
    backend->stepFrames(1);
    backend->input().tap(0, stage::Vec2(360, 800));
    backend->input().tap(0, stage::Vec2(360, 1000), 3);
    backend->stepFrames(6);
    // The same image as a touch control: cancelled when lifted outside.
    screen->enableTouchControl(image);
    // A null control is ignored; it adds nothing to the calls compared below.
    screen->enableTouchControl(nullptr);
    // The touch starts on the image and ends at (10, 10), well off it, so the control reports a
    // cancel. From here the image answers through the control hooks and no longer as "began 11".
    backend->input().swipe(0, stage::Vec2(360, 800), stage::Vec2(10, 10), 0, 1);
    backend->stepFrames(4);
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"initGUI", "localization", "began 11", "release 11", "began 12",
                                        "release 12", "controlBegan 11", "controlCanceled 11"}));
}

TEST_F(BaseLayerTest, ATextFieldRisesByHalfItsHeightWhileItHoldsTheKeyboard) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    stage::TextField* field = screen->getTextField("field");
    ASSERT_NE(field, nullptr);
    backend->stepFrames(1);
    field->attachWithIME();
    // The rise is a timed move, so the clock has to run. The exact comparison that follows needs
    // the move to be over within this quarter of a second.
    runFor(0.25f);
    // 25 is half the height of the field; the layout puts it at y 640.
    EXPECT_EQ(field->getPosition(), stage::Vec2(360, 640 + 25));
    field->detachWithIME();
    runFor(0.2f);
    EXPECT_EQ(field->getPosition(), stage::Vec2(360, 640));
}

TEST_F(BaseLayerTest, FogIsOneBackdropBehindTheLayoutUntilSwitchedOff) {
    RecordingLayer* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    int taps = 0;
    screen->enableFog(true, 150, [&] { ++taps; });
    ModalLayer* fog = screen->getFog();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->getParent(), screen);
    // A negative order places the backdrop behind children with the default order 0, the layout
    // among them.
    EXPECT_EQ(fog->getLocalZOrder(), -1);
    EXPECT_EQ(fog->getOpacity(), 150);
    EXPECT_EQ(fog->getColor(), stage::Color3B::black());
    screen->enableFog(true, stage::Color3B(10, 20, 30), 90);
    // Enabling again while fog is on must reuse the same node; a second one would darken the
    // screen twice.
    EXPECT_EQ(screen->getFog(), fog);
    // The backdrop takes a tap that no control in front of it claims.
    backend->stepFrames(1);
    // The same free spot as in the raw touch test; a tap on a button would be taken by the button
    // first.
    backend->input().tap(0, stage::Vec2(600, 900));
    backend->stepFrames(3);
    EXPECT_EQ(taps, 1);
    screen->enableFog(false, 0);
    EXPECT_EQ(screen->getFog(), nullptr);
    EXPECT_EQ(fog->getParent(), nullptr);
    // Switching off when there is no fog must do nothing.
    screen->enableFog(false, 0);
    screen->enableFog(true, stage::Color3B(10, 20, 30), 90);
    ASSERT_NE(screen->getFog(), nullptr);
    // The new backdrop takes the colour and opacity of this call, not the black and 150 of the
    // first one.
    EXPECT_EQ(screen->getFog()->getColor(), stage::Color3B(10, 20, 30));
    EXPECT_EQ(screen->getFog()->getOpacity(), 90);
}

TEST_F(BaseLayerTest, GrayScaleGivesTheNodeTheGrayShaderAndItsPixelsLoseTheirColour) {
    stage::Scene* scene = runEmptyScene();
    RecordingLayer* screen = RecordingLayer::create(7);
    ASSERT_NE(screen, nullptr);
    scene->addChild(screen);
    // Both sprites show the same picture and only one gets the shader, so the other proves that
    // the picture itself has colour.
    stage::Sprite* colour = stage::Sprite::create("res/Default/Button_Green.png");
    stage::Sprite* gray = stage::Sprite::create("res/Default/Button_Green.png");
    ASSERT_TRUE(colour && gray);
    colour->setPosition(stage::Vec2(200, 640));
    gray->setPosition(stage::Vec2(520, 640));
    screen->addChild(colour);
    screen->addChild(gray);
    screen->setImageGrayScale(gray);
    // Fatal, because the file names are read through this pointer.
    ASSERT_NE(gray->getShaderProgram(), nullptr);
    EXPECT_EQ(gray->getShaderProgram()->getVertexFile(), "shaders/shaderGray.vsh");
    EXPECT_EQ(gray->getShaderProgram()->getFragmentFile(), "shaders/shaderGray.fsh");
    backend->stepFrames(1);
    // The shader's effect exists only in the drawn pixels, so a frame is rendered and read back.
    const stage::Image frame = backend->renderFrame();
    ASSERT_FALSE(frame.empty());
    // Rows from the top: the middle of the screen is row 640.
    const auto pixel = [&](int x) { return frame.pixelAt(x, 640); };
    // Columns 200 and 520 are the x positions of the two sprites, so each sample falls on the
    // middle of its button.
    const auto green = pixel(200);
    const auto grey = pixel(520);
    EXPECT_GT(green.g, green.r + 40) << "the plain button is green";
    // Equal channels mean gray; the 2 leaves room for rounding.
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
}

}  // namespace
