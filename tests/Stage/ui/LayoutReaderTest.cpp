/*
 * Loads layouts written in JSON, from files and from text, and checks the node trees that come
 * out, including how percentages follow the root through a relayout. Bad input takes one of two
 * paths. A document that breaks the format gives no tree and a log line that says where; an
 * unknown type or key, or a picture or font that does not load, keeps the node and logs a warning.
 * Tests that check the log create the LogCapture before loading. The widget tests also point the
 * resource root at the fixtures folder, so layouts can name their files by short paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/RefPtr.h"
#include "Stage/io/FileUtils.h"
#include "Stage/scene/Layer.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/LayoutInfo.h"
#include "Stage/ui/LayoutReader.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Panel.h"
#include "Stage/ui/Slider.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/TextField.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

// The macro must expand to a string literal, because the two pieces are joined at compile time.
const std::string kFixtures = VANTOR_TEST_DIR "/Stage/ui/fixtures/";

// All parts must stand in one and the same line, in whatever order; parts spread over two lines do
// not count.
bool anyLineHas(const LogCapture& log, const std::vector<std::string>& parts) {
    for (const std::string& line : log.lines()) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

/// A layout text around one root node object.
std::string layoutWithRoot(const std::string& root) {
    // The root is pasted in unchecked, so a faulty one reaches the reader as written. The canvas
    // size gives percentages on the root something to be measured against.
    return R"({"version": 1, "canvasSize": [720, 1280], "root": )" + root + "}";
}

class LayoutReaderTest : public testing::Test {
protected:
    // Drains the pool after each test, so nodes left to it by one test do not last into the next.
    void TearDown() override { AutoreleasePool::instance().drain(); }

    // A null root is recorded as a failure but still returned, which is why the callers assert on
    // it again before using it.
    Node* loadScreen() {
        Node* root = LayoutReader::load(kFixtures + "screen.csb");
        EXPECT_NE(root, nullptr);
        return root;
    }
};

TEST_F(LayoutReaderTest, BuildsNamedTaggedNodesWithTheirLook) {
    Node* root = loadScreen();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    Node* background = root->getChildByName("imgBG");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTag(), 7);
    EXPECT_EQ(LayoutInfo::customPropertyOf(background), "scale");
    EXPECT_NE(dynamic_cast<Panel*>(background), nullptr);
    EXPECT_EQ(dynamic_cast<Panel*>(background)->getBackgroundColor(), Color4B(10, 20, 30, 200));
    EXPECT_EQ(background->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Node* plain = background->getChildByName("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(plain), nullptr) << "a \"Node\" is a plain node, not a widget";
    EXPECT_EQ(plain->getTag(), 2);
    // A node whose layout gives no custom property reads as an empty string, so callers need no
    // check of their own.
    EXPECT_EQ(LayoutInfo::customPropertyOf(plain), "");
    EXPECT_FLOAT_EQ(plain->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(plain->getRotation(), 30.0f);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(plain->getOpacity(), 128);
    EXPECT_EQ(plain->getColor(), Color3B(255, 0, 0));
    EXPECT_NE(plain->getChildByName("hidden"), nullptr);

    // zOrder 2 puts "box" after "plain" although the file lists it first.
    EXPECT_EQ(background->getChildren().back()->getName(), "box");
    EXPECT_EQ(background->getChildren().back()->getLocalZOrder(), 2);

    Node* secondBox = root->getChildren()[1];
    EXPECT_EQ(secondBox->getTag(), 4);
    EXPECT_FLOAT_EQ(secondBox->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(secondBox->getScaleY(), 3.0f);
    EXPECT_EQ(secondBox->getPosition(), Vec2(100, 200));
    EXPECT_EQ(secondBox->getAnchorPoint(), Vec2::zero()) << "a panel is anchored at its corner by default";
}

TEST_F(LayoutReaderTest, PercentagesFollowTheRootThroughRelayout) {
    Node* root = loadScreen();
    ASSERT_NE(root, nullptr);
    Node* background = root->getChildByName("imgBG");
    Node* box = background->getChildByName("box");
    Node* secondBox = root->getChildren()[1];

    // Against the 720 x 1280 canvas.
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));
    // All of the width and half of the height of the canvas, placed at half of each. After the
    // relayout to 1000 x 2000 the same shares give 1000 x 1000 at (500, 1000).
    EXPECT_EQ(background->getContentSize(), Size(720, 640));
    EXPECT_EQ(background->getPosition(), Vec2(360, 640));
    EXPECT_EQ(box->getContentSize(), Size(360, 100));
    EXPECT_EQ(box->getPosition(), Vec2(180, 40));

    // Code moves the box along its axis in points; a relayout must keep that move.
    box->setPositionY(55);
    // A parent has to be laid out before its children: the box's new width of 500 is half of the
    // background's new 1000. Only the coordinate given as a percentage is written again, so x goes
    // from 180 to 250 while y keeps the 55 set in code.
    LayoutReader::relayout(root, Size(1000, 2000));

    EXPECT_EQ(root->getContentSize(), Size(1000, 2000));
    EXPECT_EQ(background->getContentSize(), Size(1000, 1000));
    EXPECT_EQ(background->getPosition(), Vec2(500, 1000));
    // The box measures against its parent's new size, not the root's.
    EXPECT_EQ(box->getContentSize(), Size(500, 100));
    EXPECT_EQ(box->getPosition(), Vec2(250, 55));
    EXPECT_EQ(secondBox->getPosition(), Vec2(100, 200)) << "points stay points";
}

TEST_F(LayoutReaderTest, RelayoutLeavesNodesMadeInCodeAlone) {
    Node* root = loadScreen();
    ASSERT_NE(root, nullptr);
    Node* added = Node::create();
    added->setPosition(12, 34);
    added->setContentSize(Size(5, 6));
    root->addChild(added);
    LayoutReader::relayout(root, Size(100, 100));
    EXPECT_EQ(added->getPosition(), Vec2(12, 34));
    EXPECT_EQ(added->getContentSize(), Size(5, 6));
    // A node made in code carries no LayoutInfo, so whoever asks for it must expect null.
    EXPECT_EQ(LayoutInfo::of(added), nullptr);
}

TEST_F(LayoutReaderTest, AMissingFileGivesNoTreeAndNamesTheFile) {
    LogCapture log;
    EXPECT_EQ(LayoutReader::load("res/NoSuchLayout.csb"), nullptr);
    EXPECT_TRUE(anyLineHas(log, {"res/NoSuchLayout.csb"}));
}

TEST_F(LayoutReaderTest, MalformedJsonGivesTheOffsetAndTheParsersMessage) {
    LogCapture log;
    // The missing comma is found at byte 14, where the "canvasSize" key begins.
    EXPECT_EQ(LayoutReader::loadFromText(R"({"version": 1 "canvasSize": [1, 1]})", "res/Broken.csb"),
              nullptr);
    EXPECT_TRUE(
        anyLineHas(log, {"res/Broken.csb", "offset 14", "Missing a comma or '}' after an object member."}))
        << (log.lines().empty() ? "no line" : log.lines().back());
}

TEST_F(LayoutReaderTest, BreachesOfTheFormatSayWhere) {
    struct Case {
        const char* what;
        std::string text;
        // Pieces that must all stand in one log line, together with the file name that the loop
        // adds.
        std::vector<std::string> expected;
    };
    // Places are written as paths with indexes from 0: /root/children/1/position/0 is the x of the
    // second child, and the valid empty child before it shows that the index is counted. The
    // percentage on the root is written out in full because layoutWithRoot would supply a canvas
    // size. The brackets in the last case are never closed, so the message must come from the
    // depth bound and not from the end of the text.
    const Case cases[] = {
        {"not an object", "[1, 2]", {"the document must be an object"}},
        {"no version", R"({"root": {}})", {"/version", "expected 1"}},
        {"a later version", R"({"version": 2, "root": {}})", {"/version", "got 2"}},
        {"no root", R"({"version": 1})", {"/root: missing"}},
        {"a tag that is not an integer",
         layoutWithRoot(R"({"tag": "7"})"),
         {"/root/tag: expected an integer"}},
        {"a percentage without its sign",
         layoutWithRoot(R"({"children": [{}, {"position": ["50", 1]}]})"),
         {"/root/children/1/position/0", "percentage"}},
        {"a colour channel out of range",
         layoutWithRoot(R"({"color": [0, 300, 0]})"),
         {"/root/color", "0..255"}},
        {"an opacity out of range", layoutWithRoot(R"({"opacity": 256})"), {"/root/opacity", "0..255"}},
        {"children that are not an array",
         layoutWithRoot(R"({"children": {}})"),
         {"/root/children: expected an array"}},
        {"a child that is not an object",
         layoutWithRoot(R"({"children": [3]})"),
         {"/root/children/0: expected a node"}},
        {"a percentage on the root with nothing to measure against",
         R"({"version": 1, "root": {"size": ["100%", 10]}})",
         {"/root", "canvasSize"}},
        // 200,000 '[' overflowed the stack of a recursive parse.
        {"nesting past the bound", R"({"version": 1, "root": {"customProperty": )" + std::string(200000, '['),
         {"nested deeper than"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(LayoutReader::loadFromText(c.text, "res/Bad.csb"), nullptr);
        // A copy, since the case is const and the file name has to be added to its parts.
        std::vector<std::string> parts = c.expected;
        parts.push_back("res/Bad.csb");
        EXPECT_TRUE(anyLineHas(log, parts)) << (log.lines().empty() ? "no line" : log.lines().back());
    }
}

TEST_F(LayoutReaderTest, UnknownTypesAndKeysAreKeptWithAWarning) {
    LogCapture log;
    Node* root = LayoutReader::loadFromText(
        layoutWithRoot(
            R"({"type": "Particle", "name": "spark", "postion": [1, 2], "children": [{"type": "Panel"}]})"),
        "res/Odd.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "spark");
    // An unknown type falls back to a node that is not a widget; its name and its children are
    // still read, and only the log tells of the problem.
    EXPECT_EQ(dynamic_cast<Widget*>(root), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_TRUE(anyLineHas(log, {"res/Odd.csb", "unknown type 'Particle'"}));
    EXPECT_TRUE(anyLineHas(log, {"res/Odd.csb", "/root", "unknown key 'postion'"}));
}

/// Layouts whose pictures and fonts are found in the fixtures folder, made the resource root.
class WidgetLayoutTest : public UiTest {
protected:
    // The old root must be saved before it is replaced, as TearDown puts it back from there.
    void SetUp() override {
        UiTest::SetUp();
        savedRoot = FileUtils::instance().resourceRoot();
        FileUtils::instance().setResourceRoot(VANTOR_TEST_DIR "/Stage/ui/fixtures");
    }
    // The resource root belongs to a shared instance and outlives the test; without this, later
    // tests would look for their files in the fixtures folder.
    void TearDown() override {
        FileUtils::instance().setResourceRoot(savedRoot);
        UiTest::TearDown();
    }

    template <typename T>
    static T* child(Node* root, const std::string& name) {
        // The cast gives null both for a missing name and for a node of another type, so one check
        // covers both. It does not stop the test, and the null is returned.
        auto* typed = dynamic_cast<T*>(root->getChildByName(name));
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }

    std::string savedRoot;
};

TEST_F(WidgetLayoutTest, MakesEveryWidgetTypeWithItsOwnKeys) {
    LogCapture log;
    Node* root = LayoutReader::load("widgets.csb");
    ASSERT_NE(root, nullptr);
    // The message after << is built only when the check fails, so front() is never called on an
    // empty log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    EXPECT_EQ(child<Layer>(root, "layer")->getContentSize(), Size(50, 60));
    Sprite* sprite = child<Sprite>(root, "sprite");
    EXPECT_NE(sprite->getTexture(), nullptr);
    EXPECT_TRUE(sprite->isFlippedX());

    ImageView* panel = child<ImageView>(root, "imgPanel");
    EXPECT_TRUE(panel->isScale9Enabled());
    EXPECT_EQ(panel->getCapInsets(), (CapInsets{10, 10, 10, 10}));
    EXPECT_EQ(panel->getContentSize(), Size(90, 60));

    Button* ok = child<Button>(root, "btnOk");
    EXPECT_EQ(ok->getTag(), 1);
    EXPECT_EQ(ok->getContentSize(), Size(20, 10));
    EXPECT_TRUE(ok->isPressZoomEnabled());
    EXPECT_FALSE(ok->isBright());
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_TRUE(ok->getTitle().hasUsableFont());
    EXPECT_EQ(ok->getTitleColor(), Color3B(10, 20, 30));
    EXPECT_EQ(ok->getTitleOffset(), Vec2(0, 2));
    EXPECT_EQ(ok->getTitle().style().outlineColor, Color4B(55, 94, 3, 255));
    EXPECT_FLOAT_EQ(ok->getTitle().style().outlineSize, 2);

    Text* message = child<Text>(root, "txtMessage");
    EXPECT_EQ(message->getDimensions(), Size(200, 0)) << "half the root's width to wrap in";
    EXPECT_GT(message->getLines().size(), 1u);
    EXPECT_EQ(message->getTextStyle().hAlignment, TextHAlignment::Center);
    EXPECT_EQ(message->getTextColor(), Color4B(246, 246, 246, 255));

    TextField* name = child<TextField>(root, "tfName");
    EXPECT_EQ(name->getString(), "Nguy") << "four characters at most";
    EXPECT_EQ(name->getPlaceholder(), "Name");
    EXPECT_EQ(name->getContentSize(), Size(120, 30));

    LoadingBar* loading = child<LoadingBar>(root, "loading");
    EXPECT_FLOAT_EQ(loading->getPercent(), 40);
    EXPECT_EQ(loading->getDirection(), LoadingBar::Direction::RightToLeft);
    EXPECT_EQ(child<Slider>(root, "slider")->getPercent(), 30);

    // The searches reach the widgets of the root panel, but not the button behind the plain node.
    EXPECT_EQ(Widget::findByTag(root, 1), ok);
    EXPECT_EQ(Widget::findByName(root, "tfName"), name);
    EXPECT_EQ(Widget::findByTag(root, 9), nullptr);
}

TEST_F(WidgetLayoutTest, ATextWrapsAgainAfterARelayout) {
    Node* root = LayoutReader::load("widgets.csb");
    ASSERT_NE(root, nullptr);
    Text* message = child<Text>(root, "txtMessage");
    // Both values are copied before the relayout, since the message itself is changed by it.
    const size_t narrowLines = message->getLines().size();
    const float narrowHeight = message->getContentSize().height;
    LayoutReader::relayout(root, Size(1600, 300));
    // Half of the root's new width of 1600. The height of 0 still leaves the text to set its own.
    EXPECT_EQ(message->getDimensions(), Size(800, 0));
    EXPECT_LT(message->getLines().size(), narrowLines);
    EXPECT_LT(message->getContentSize().height, narrowHeight) << "the height follows the text";
}

// A text of a layout changed and then laid out again: its wrap, its size and the children placed
// by percentages of it follow the new text, as a text made with it does.
TEST_F(WidgetLayoutTest, ATextChangedInALayoutPlacesWhatFollowsItsSize) {
    const std::string layout = R"({"version": 1, "canvasSize": [400, 300], "root": {"type": "Panel",
        "size": ["100%", "100%"], "children": [
          {"type": "Text", "name": "txt", "text": "0", "font": "Roboto-Regular.ttf", "fontSize": 20,
           "size": ["50%", 0], "children": [
             {"type": "Node", "name": "corner", "position": ["100%", "100%"]}]}]}})";
    // Two trees from the same text: in one the string is set twice, in the other once. After the
    // same relayout they must agree.
    Node* root = LayoutReader::loadFromText(layout, "res/Changed.csb");
    Node* fresh = LayoutReader::loadFromText(layout, "res/Fresh.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(fresh, nullptr);
    Text* changed = child<Text>(root, "txt");
    Text* once = child<Text>(fresh, "txt");
    // Loading may itself measure the text, so the count is taken as a base here and not assumed to
    // be 0.
    const int measuredByTheLoad = changed->getMeasureCount();
    for (const std::string& text :
         {std::string("12"), std::string("A message long enough to wrap over lines")})
        changed->setString(text);
    once->setString("A message long enough to wrap over lines");
    EXPECT_EQ(changed->getMeasureCount(), measuredByTheLoad) << "nothing has read it since";
    LayoutReader::relayout(root, Size(300, 300));
    LayoutReader::relayout(fresh, Size(300, 300));

    // Half of the new root width of 300.
    EXPECT_EQ(changed->getDimensions(), Size(150, 0));
    EXPECT_GT(changed->getLines().size(), 1u);
    EXPECT_EQ(changed->getLines(), once->getLines());
    EXPECT_EQ(changed->getContentSize(), once->getContentSize());
    const Node* corner = changed->getChildByName("corner");
    ASSERT_NE(corner, nullptr);
    // At 100% on both axes the child sits at the text's far corner. For this the relayout has to
    // set the wrap width, then measure the text, and only then place the child; the old height
    // would put it too low.
    EXPECT_EQ(corner->getPosition(), Vec2(150, changed->getContentSize().height))
        << "the child is placed by the text's new size";
    EXPECT_EQ(corner->getPosition(), once->getChildByName("corner")->getPosition());
}

TEST_F(WidgetLayoutTest, APictureOrFontThatDoesNotLoadKeepsTheNodeWithAWarning) {
    LogCapture log;
    // No canvas size is given, and none is needed, because nothing here is a percentage.
    Node* root = LayoutReader::loadFromText(
        R"({"version": 1, "root": {"type": "Panel", "children": [
            {"type": "ImageView", "name": "img", "image": "missing.png"},
            {"type": "Text", "name": "txt", "text": "Hi", "font": "missing.ttf"}]}})",
        "res/Broken.csb");
    ASSERT_NE(root, nullptr);
    // The view stays in the tree without a texture, so code that reads the texture of a loaded
    // picture must allow for null.
    EXPECT_EQ(child<ImageView>(root, "img")->getTexture(), nullptr);
    EXPECT_FALSE(child<Text>(root, "txt")->hasUsableFont());
    EXPECT_TRUE(anyLineHas(log, {"res/Broken.csb", "/root/children/0", "missing.png"}));
    EXPECT_TRUE(anyLineHas(log, {"res/Broken.csb", "/root/children/1", "missing.ttf"}));
}

TEST_F(WidgetLayoutTest, AnUnknownChoiceSaysWhatItMayBe) {
    LogCapture log;
    // Unlike an unknown type or key, an unknown value for a known key rejects the whole document.
    EXPECT_EQ(LayoutReader::loadFromText(R"({"version": 1, "root": {"type": "Text", "hAlign": "middle"}})",
                                         "res/Bad.csb"),
              nullptr);
    EXPECT_TRUE(anyLineHas(log, {"res/Bad.csb", "/root/hAlign", "\"left\", \"center\", \"right\""}));
}

}  // namespace
}  // namespace stage
