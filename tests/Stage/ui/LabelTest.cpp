/*
 * Checks how a label turns text into lines, a size and a texture, and when it does that work.
 * Measuring and rasterising wait until something reads their result, so several tests count them
 * after a chain of changes, reads and draws. Others compare a label changed many times with one
 * made in a single step, or render the scene and look at the lit pixels. Some tests also change
 * settings that lie outside the label, such as the view's content scale and the largest texture
 * side.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Stage/render/Texture2D.h"
#include "Stage/ui/FontRasterizer.h"
#include "Stage/ui/Label.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/Utf8Characters.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

const std::string kVietnamese =
    "Chúc mừng bạn đã phá kỷ lục mới với những khối gạch rơi nhanh nhất trong trò chơi này!";

// Puts back the one space that wrapping drops at each break, so {"a", "b"} gives "a b" and can be
// compared with the source text. No space is added while the result is still empty.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

class LabelTest : public UiTest {
protected:
    // Zero dimensions mean no wrap width and no fixed height. A null label fails the check but is
    // still returned, as EXPECT does not stop the test.
    Label* label(const std::string& text, float size = 24, const Size& dimensions = Size::zero()) {
        Label* made = Label::createWithTTF(text, kFont, size, dimensions);
        EXPECT_NE(made, nullptr);
        return made;
    }
    /// Draws the label into a throw-away list, as a frame does.
    static void drawOnce(Label* label) {
        // The list goes away with the call, so what stays is the effect on the label itself: its
        // measure and its texture. The label needs no scene for this.
        DrawList list;
        label->visit(list, AffineTransform::identity());
    }
    // Asks the rasterizer directly, so line widths are checked without relying on what the label
    // says of itself. The cast drops any fraction of the size: 24.5 would be measured as 24.
    static int widthInPixels(const std::string& line, float size) {
        return FontRasterizer::installed()->textWidth(kFont, static_cast<int>(size), line);
    }
};

TEST_F(LabelTest, WrapsAtTheWidthAndItsHeightFollowsTheText) {
    // The height of one line at the default size of 24 is the unit for the heights below: a text
    // wrapped into 4 lines must be 4 times as high.
    const float oneLine = label("Score")->getContentSize().height;
    ASSERT_GT(oneLine, 0);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"English", "The quick brown fox jumps over the lazy dog and keeps on running far away"},
        {"Vietnamese, with its tone marks", kVietnamese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* wrapped = label(c.text, 24, Size(200, 0));
        const std::vector<std::string>& lines = wrapped->getLines();
        EXPECT_GE(lines.size(), 3u);
        EXPECT_EQ(joined(lines), c.text) << "only the spaces at the breaks may go";
        for (const std::string& line : lines) EXPECT_LE(widthInPixels(line, 24), 200) << line;
        // The width stays at the 200 asked for, even where the longest line is narrower.
        EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 200);
        EXPECT_FLOAT_EQ(wrapped->getContentSize().height, oneLine * lines.size());

        Label* single = label(c.text);
        EXPECT_EQ(single->getLines().size(), 1u) << "no width, no wrap";
        EXPECT_FLOAT_EQ(single->getContentSize().height, oneLine);
    }
}

TEST_F(LabelTest, BreaksAWordWiderThanTheLineBetweenCharacters) {
    // Without a space there is no word break to use. Many of these letters take more than one byte
    // in UTF-8, so a break counted in bytes could cut one in two.
    const std::string word = "Ngườiđầutiênđượcgọiđiệnthoạiđến";
    Label* wrapped = label(word, 24, Size(80, 0));
    const std::vector<std::string>& lines = wrapped->getLines();
    ASSERT_GE(lines.size(), 3u);
    std::string whole;
    for (const std::string& line : lines) {
        EXPECT_LE(widthInPixels(line, 24), 80) << line;
        whole += line;
    }
    EXPECT_EQ(whole, word);
    // Every line starts on a character of the word, never inside one.
    const std::vector<std::string> characters = Utf8Characters::split(word);
    // The index runs on from line to line, so the pieces must follow the word's characters in
    // order, with none skipped or repeated. A character cut at a break would match none of them.
    size_t at = 0;
    for (const std::string& line : lines) {
        const std::vector<std::string> own = Utf8Characters::split(line);
        for (const std::string& character : own) EXPECT_EQ(character, characters[at++]);
    }
}

TEST_F(LabelTest, KeepsLineBreaksAndAFixedHeight) {
    const float oneLine = label("Score")->getContentSize().height;
    // Two breaks in a row leave an empty line between them, and it takes up height like the
    // others: three lines in all.
    Label* broken = label("one\n\nthree");
    EXPECT_EQ(broken->getLines(), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_FLOAT_EQ(broken->getContentSize().height, 3 * oneLine);

    // Each dimension works alone: the height is fixed at 20, while the width of 0 leaves the text
    // free to set it.
    Label* fixed = label("one\ntwo\nthree", 24, Size(0, 20));
    EXPECT_FLOAT_EQ(fixed->getContentSize().height, 20) << "a set height holds, the text is cut";
    EXPECT_GT(fixed->getContentSize().width, 0) << "a width of 0 follows the text";

    // An empty text has no size, not even the height of a line, and no texture, so code that calls
    // getTexture must be ready for null.
    Label* empty = label("");
    EXPECT_EQ(empty->getContentSize(), Size::zero());
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(LabelTest, RemakesItsTextureOnlyWhenTextOrStyleChanges) {
    Label* score = label("1200");
    EXPECT_EQ(score->getRasterizationCount(), 0) << "nothing is drawn before the first frame";
    struct Step {
        const char* what;
        void (*change)(Label*);
        int expected;
    };
    // The steps pile up on one label, so `expected` is a running total. Position, opacity and tint
    // must take effect without new pixels. The tint from setColor is separate from the text
    // colour, which is still white, so setting white again changes nothing.
    const Step steps[] = {
        {"the first draws", [](Label*) {}, 1},
        {"the same text", [](Label* l) { l->setString("1200"); }, 1},
        {"moved, faded and tinted",
         [](Label* l) {
             l->setPosition(40, 50);
             l->setOpacity(100);
             l->setColor(Color3B(255, 0, 0));
         },
         1},
        {"the same colour", [](Label* l) { l->setTextColor(Color4B::white()); }, 1},
        {"new text", [](Label* l) { l->setString("1300"); }, 2},
        {"two changes before one frame",
         [](Label* l) {
             // Both changes come before the next draw, so they share one remake and the count goes
             // from 2 to 3, not 4.
             l->setString("1400");
             l->setFontSize(30);
         },
         3},
        {"an outline", [](Label* l) { l->enableOutline(Color4B::black(), 2); }, 4},
        {"an alignment", [](Label* l) { l->setHorizontalAlignment(TextHAlignment::Right); }, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(score);
        // The first draw of a step may remake the texture; the other two must reuse it, or the
        // count would run ahead.
        for (int frame = 0; frame < 3; ++frame) drawOnce(score);
        EXPECT_EQ(score->getRasterizationCount(), step.expected);
    }
}

// A text is measured when its size is first read after a change, not at each change: what is read
// must be what a text set once gives.
TEST_F(LabelTest, ATextChangedManyTimesReadsAsTheSameTextSetOnce) {
    struct Case {
        const char* what;
        Size dimensions;
        // Outline thickness; 0 leaves the outline off.
        float outline;
        std::vector<std::string> texts;  // set in turn; the last one stays
    };
    const Case cases[] = {
        {"a score counting up", Size::zero(), 0, {"0", "7", "96", "1200", "1", "88888", "300"}},
        {"a score growing shorter", Size::zero(), 0, {"123456789", "10"}},
        {"wrapped Vietnamese", Size(200, 0), 0, {"Xin chào", kVietnamese, "Điểm", kVietnamese}},
        {"outlined lines", Size::zero(), 2, {"one", "one\ntwo", "one\n\nthree"}},
        {"a fixed area", Size(150, 40), 1, {"Level 1", "Level 15 of 15, the last"}},
        {"down to nothing", Size::zero(), 0, {"Score", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts out empty, so the first text set is already a change.
        Label* changed = label("", 24, c.dimensions);
        if (c.outline > 0) changed->enableOutline(Color4B::black(), c.outline);
        for (const std::string& text : c.texts) changed->setString(text);
        Label* once = label(c.texts.back(), 24, c.dimensions);
        if (c.outline > 0) once->enableOutline(Color4B::black(), c.outline);

        // This has to come before getContentSize, since that read does the measuring. The lines
        // and the texture read afterwards use the same measure, so the count stays at 1.
        EXPECT_EQ(changed->getMeasureCount(), 0) << "nothing has read it yet";
        EXPECT_EQ(changed->getContentSize(), once->getContentSize());
        EXPECT_EQ(changed->getLines(), once->getLines());
        EXPECT_EQ(changed->getMeasureCount(), 1) << "one measure for every change before the read";
        const Texture2D* changedPixels = changed->getTexture();
        const Texture2D* oncePixels = once->getTexture();
        // Either both have a texture or neither has. "down to nothing" ends with none, and the
        // null check below then skips its pixel sizes.
        ASSERT_EQ(changedPixels == nullptr, oncePixels == nullptr);
        if (!oncePixels) continue;
        EXPECT_EQ(changedPixels->getPixelsWide(), oncePixels->getPixelsWide());
        EXPECT_EQ(changedPixels->getPixelsHigh(), oncePixels->getPixelsHigh());
        EXPECT_EQ(changed->getMeasureCount(), 1) << "drawing reads the same measure";
    }
    // And they draw the same pixels.
    Label* changed = label("0");
    // Only the last text, "37", may show in the pixels.
    for (const char* text : {"15", "2400", "37"}) changed->setString(text);
    changed->setPosition(100, 50);
    scene->addChild(changed);
    const Image changedImage = renderScene(200, 100);
    // The first label must leave the scene before the second takes its place, or the second render
    // would show both.
    changed->removeFromParent();
    Label* once = label("37");
    once->setPosition(100, 50);
    scene->addChild(once);
    EXPECT_EQ(renderScene(200, 100).pixels, changedImage.pixels);
}

// Whatever is read right after a change (the size, or what the size places: the anchor, the
// transforms, the box, a touch, a child) follows the new text.
TEST_F(LabelTest, AReadRightAfterAChangeSeesTheNewSize) {
    // Each reader flattens what it reads into a list of floats, so sizes, points, boxes and
    // yes-or-no answers can all be compared in the same way.
    struct Reader {
        const char* what;
        std::vector<float> (*read)(Text*);
    };
    const Reader readers[] = {
        {"the content size",
         [](Text* t) {
             return std::vector<float>{t->getContentSize().width, t->getContentSize().height};
         }},
        {"the anchor in points",
         [](Text* t) {
             const Vec2 anchor = t->getAnchorPointInPoints();
             return std::vector<float>{anchor.x, anchor.y};
         }},
        {"the bounding box",
         [](Text* t) {
             const Rect box = t->getBoundingBox();
             return std::vector<float>{box.origin.x, box.origin.y, box.size.width, box.size.height};
         }},
        {"a point's place in the world",
         [](Text* t) {
             // The text is anchored at its middle, so its corner lies half its size away from its
             // position and moves whenever the size changes.
             const Vec2 corner = t->convertToWorldSpace(Vec2::zero());
             return std::vector<float>{corner.x, corner.y};
         }},
        {"a child's place in the world",
         [](Text* t) {
             // The child made by `make` stays at the text's own origin, so its place in the world
             // moves with the text's corner.
             const Vec2 child = t->getChildren().front()->convertToWorldSpace(Vec2::zero());
             return std::vector<float>{child.x, child.y};
         }},
        {"a touch just inside its right edge",
         [](Text* t) {
             // 60 points right of the middle: inside the new, wider text, outside the old one.
             return std::vector<float>{t->hitTest(Vec2(360, 200)) ? 1.0f : 0.0f};
         }},
        {"the lines", [](Text* t) { return std::vector<float>{static_cast<float>(t->getLines().size())}; }},
    };
    // Every text is centred on (300, 200) and grows evenly to both sides, so a touch at x 360 is
    // inside once the width passes 2 * 60 = 120.
    const auto make = [&](const std::string& text) {
        Text* made = Text::create(text, kFont, 24);
        EXPECT_NE(made, nullptr);
        made->setAnchorPoint(Vec2(0.5f, 0.5f));
        made->setPosition(300, 200);
        made->setTouchEnabled(true);
        made->addChild(Node::create());
        scene->addChild(made);
        return made;
    };
    Text* wide = make("2400\n99999999999");
    // A width of 130 puts the right edge at 300 + 65 = 365, so the touch at 360 has five points to
    // spare.
    ASSERT_GT(wide->getContentSize().width, 130) << "the touch above must fall inside the new text";
    ASSERT_TRUE(wide->hitTest(Vec2(360, 200)));
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.what);
        Text* score = make("7");
        // This hit test also makes the text measure itself as "7". The label therefore holds an
        // old size when setString is called, and the reader must not get that one back.
        ASSERT_FALSE(score->hitTest(Vec2(360, 200))) << "and outside the old one";
        score->setString("2400\n99999999999");
        // Exact equality is fair here: both texts have the same string, font, anchor and position,
        // and so go through the same arithmetic.
        EXPECT_EQ(reader.read(score), reader.read(wide));
    }
}

// A text nobody reads is not measured, however often it changes; drawing it reads it once per
// change.
TEST_F(LabelTest, MeasuresOnlyWhenTheSizeIsReadAfterAChange) {
    Label* score = label("0");
    score->setPosition(100, 50);
    scene->addChild(score);
    struct Step {
        const char* what;
        // A std::function, not a plain function pointer, because one step captures `this` to step
        // frames.
        std::function<void(Label*)> act;
        int expected;
    };
    const Step steps[] = {
        {"made, not read", [](Label*) {}, 0},
        {"a thousand changes, frames that draw nothing",
         [this](Label* l) {
             // The loop ends on "1000", which the later step "the same text again" relies on to
             // set a string that is already there.
             for (int i = 1; i <= 1000; ++i) {
                 l->setString(std::to_string(i));
                 stepFrames(1);
             }
         },
         0},
        {"drawn", [](Label* l) { drawOnce(l); }, 1},
        {"drawn again and read, unchanged",
         [](Label* l) {
             // Nothing has changed since the last draw, so this draw and the two reads after it
             // reuse the measure already made.
             drawOnce(l);
             (void)l->getContentSize();
             (void)l->getBoundingBox();
         },
         1},
        {"the same text again", [](Label* l) { l->setString("1000"); }, 1},
        {"moved, tinted and turned, then read",
         [](Label* l) {
             // These change where and how the text is shown, not how large it is. The bounding box
             // must follow the rotation without a new measure.
             l->setPosition(120, 60);
             l->setColor(Color3B(255, 0, 0));
             l->setRotation(30);
             (void)l->getBoundingBox();
         },
         1},
        {"a new style and text, read twice",
         [](Label* l) {
             // Two changes, then a read and a draw: the read measures once for both changes and
             // the draw reuses it, so the count goes from 1 to 2.
             l->setFontSize(30);
             l->setString("1001");
             (void)l->getContentSize();
             drawOnce(l);
         },
         2},
        {"a new content scale, drawn",
         [](Label* l) {
             // The scale belongs to the view, so no setter of the label is called. The label has
             // to notice the new scale at the next draw, and must then measure once for the two
             // draws.
             Engine::instance().view().setContentScaleFactor(2.0f);
             drawOnce(l);
             drawOnce(l);
         },
         3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(score);
        EXPECT_EQ(score->getMeasureCount(), step.expected);
    }
}

TEST_F(LabelTest, RasterisesAtTheContentScaleAndKeepsItsSizeInPoints) {
    Label* title = label("Level 12", 24);
    const Size inPoints = title->getContentSize();
    // Reading the texture rasterises the text without a frame. That is the first of the two
    // rasterisations counted below.
    Texture2D* sharp1 = title->getTexture();
    ASSERT_NE(sharp1, nullptr);
    // At a content scale of 1 a point is a pixel, so the texture is as wide as the label.
    EXPECT_EQ(sharp1->getPixelsWide(), static_cast<int>(inPoints.width));

    Engine::instance().view().setContentScaleFactor(2.0f);
    drawOnce(title);
    EXPECT_EQ(title->getRasterizationCount(), 2) << "a new scale needs new pixels";
    Texture2D* sharp2 = title->getTexture();
    // Text set at twice the size need not come out exactly twice as wide, hence the small
    // tolerances here and on the size in points.
    EXPECT_NEAR(sharp2->getPixelsWide(), 2 * inPoints.width, 2);
    EXPECT_NEAR(sharp2->getPixelsHigh(), 2 * inPoints.height, 2);
    EXPECT_NEAR(title->getContentSize().width, inPoints.width, 1);
    EXPECT_NEAR(title->getContentSize().height, inPoints.height, 1);
}

TEST_F(LabelTest, AFontThatDoesNotOpenGivesNoLabelAndSaysWhich) {
    struct Case {
        const char* what;
        std::string font;
        std::string expected;
    };
    // A font cut in half opened, and every text in it vanished without a word.
    TempFolder folder;
    // Both damaged fonts are cut from the working one. Half the file keeps the table directory but
    // loses table data, so the message can name a table; six bytes do not even fill the 12-byte
    // header of a TrueType file.
    const std::string font = TempFolder::read(kFont);
    folder.write("half.ttf", font.substr(0, font.size() / 2));
    folder.write("stub.ttf", font.substr(0, 6));
    const Case cases[] = {
        {"missing", "res/Font/NoSuchFont.ttf", "res/Font/NoSuchFont.ttf"},
        {"not a font", uiFixture("red.png"), "red.png' does not open: not a TrueType or OpenType font"},
        {"cut in half", folder.file("half.ttf"),
         "half.ttf' does not open: the font file is cut short or damaged: table '"},
        {"cut in its directory", folder.file("stub.ttf"),
         "stub.ttf' does not open: the font file is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the last line captured belongs to this font.
        LogCapture log;
        EXPECT_EQ(Label::createWithTTF("Hello", c.font, 24), nullptr);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().back().find(c.expected), std::string::npos) << log.lines().back();
    }
}

/// The box of pixels brighter than `threshold` on any channel, in design points of a render with
/// one pixel per point; empty when there is none.
Rect litBox(const Image& image, int threshold = 100) {
    // The minimums start past the image and the maximums at -1, so the first lit pixel replaces
    // all four. A maxX still at -1 means that nothing was lit.
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Color4B c = image.pixelAt(x, y);
            if (c.r <= threshold && c.g <= threshold && c.b <= threshold) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    // Rows are counted down from the top, points up from the bottom, so the last lit row gives the
    // box's y. In an image 150 high, lit rows 10..39 give y = 150 - 1 - 39 = 110 and a height of
    // 30.
    return Rect(static_cast<float>(minX), static_cast<float>(image.height - 1 - maxY),
                static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1));
}

TEST_F(LabelTest, TextPastTheSizeLimitsShowsNothingAfterOneLine) {
    // A font size of 20000 took 5.5 GB; a text area of 100000 x 100000 asked for 40 GB; a line
    // past the largest texture (a damaged font made a 24-pixel line 107856 wide) cannot be drawn.
    const struct {
        const char* what;
        const char* text;
        float fontSize;
        Size dimensions;
        // The largest texture side in force for the case. At 40 even a short line at size 24 is
        // too wide, so the limit can be reached without a huge texture.
        int maxSide;
        const char* expected;
    } cases[] = {
        {"a huge font", "Hello there", 20000, Size::zero(), Texture2D::kFixedMaxSide,
         "a font size of 20000 pixels is past the largest, 1024"},
        {"a font size past int", "Hello there", 1e30f, Size::zero(), Texture2D::kFixedMaxSide,
         "is past the largest, 1024"},
        {"a huge area", "Hello there", 24, Size(100000, 100000), Texture2D::kFixedMaxSide,
         "100000x100000 pixels is past the largest texture side, 4096"},
        {"a line past the largest texture", "Hello there", 24, Size::zero(), 40,
         "pixels is past the largest texture side, 40"},
        // The area fits, but the one line drawn in it is taller than a texture may be.
        {"a line past the largest texture in an area within it", "H", 48, Size(40, 40), 40,
         "pixels, past the largest texture side, 40; not drawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture2D::setMaxSide(c.maxSide);
        LogCapture log;
        Label* made = label(c.text, c.fontSize, c.dimensions);
        ASSERT_NE(made, nullptr) << "the font itself is fine";
        const Texture2D* texture = made->getTexture();
        // The limit is static and so shared by all labels; left in place, the small limit of one
        // case would reach the labels made after it.
        Texture2D::setMaxSide(Texture2D::kFixedMaxSide);
        // Making the label and reading its texture must report the problem once between them, not
        // once for each.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.levels()[0], LogLevel::Error);
        EXPECT_NE(log.lines()[0].find(c.expected), std::string::npos) << log.lines()[0];
        // Only the area within the limit keeps a (blank) texture; nothing else is drawn.
        EXPECT_EQ(texture != nullptr, c.dimensions.width == 40);
    }
    // Back within the limits, the same label draws again.
    Label* fine = label("Hello there", 20000);
    ASSERT_NE(fine, nullptr);
    fine->setFontSize(24);
    EXPECT_NE(fine->getTexture(), nullptr);
}

TEST_F(LabelTest, AlignsTheTextInItsArea) {
    struct Case {
        const char* what;
        TextHAlignment h;
        TextVAlignment v;
        Vec2 expectedCentre;  // of the lit pixels, roughly: left/centre/right third, top/middle/bottom
    };
    // A 300 x 150 area with its corner at (0, 0): thirds at x 50, 150, 250 and y 125, 75, 25.
    const Case cases[] = {
        {"top left", TextHAlignment::Left, TextVAlignment::Top, {50, 125}},
        {"centre", TextHAlignment::Center, TextVAlignment::Center, {150, 75}},
        {"bottom right", TextHAlignment::Right, TextVAlignment::Bottom, {250, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* word = Label::createWithTTF("MMMM", kFont, 30, Size(300, 150), c.h, c.v);
        // With the anchor at the corner and the position left at the origin, a point in the area
        // is the same point in the render.
        word->setAnchorPoint(Vec2::zero());
        scene->addChild(word);
        const Rect lit = litBox(renderScene(300, 150));
        // Removed before the checks, so the next case renders its word alone.
        word->removeFromParent();
        ASSERT_GT(lit.size.width, 0);
        // Half the width of a third: "top left" takes a middle anywhere in x 0..100, which is the
        // whole left third. The alignment is tested, not the exact shape of the glyphs.
        EXPECT_NEAR(lit.getMidX(), c.expectedCentre.x, 50);
        EXPECT_NEAR(lit.getMidY(), c.expectedCentre.y, 30);
    }
}

TEST_F(LabelTest, AnOutlineSurroundsTheGlyphsInItsColour) {
    // Takes a plain function pointer, which the two lambdas below can become because they capture
    // nothing.
    const auto countPixels = [](const Image& image, bool (*matches)(const Color4B&)) {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) count += matches(image.pixelAt(x, y)) ? 1 : 0;
        return count;
    };
    // The two tests leave a gap between them: a blended edge pixel such as (255, 128, 128) is too
    // green for the outline and not white enough for a glyph, so it counts as neither.
    const auto isOutline = [](const Color4B& c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    const auto isGlyph = [](const Color4B& c) { return c.r > 230 && c.g > 230 && c.b > 230; };

    Label* word = label("Vantor", 40);
    word->setPosition(100, 50);
    scene->addChild(word);
    const Image plain = renderScene(200, 100);
    // No pixel may pass as outline yet, so those counted later must come from the outline.
    EXPECT_EQ(countPixels(plain, isOutline), 0);
    const int glyphPixels = countPixels(plain, isGlyph);
    ASSERT_GT(glyphPixels, 100);

    word->enableOutline(Color4B(255, 0, 0, 255), 3);
    const Image outlined = renderScene(200, 100);
    EXPECT_GT(countPixels(outlined, isOutline), glyphPixels / 2) << "a band of outline around every glyph";
    EXPECT_NEAR(countPixels(outlined, isGlyph), glyphPixels, glyphPixels / 5) << "the glyphs stay white";
    // Every outline pixel lies beside a glyph, within the outline's thickness and a pixel of blur.
    for (int y = 0; y < outlined.height; ++y) {
        for (int x = 0; x < outlined.width; ++x) {
            if (!isOutline(outlined.pixelAt(x, y))) continue;
            bool besideGlyph = false;
            // Looks through an 11 x 11 square around the outline pixel. Both loops stop as soon as
            // one glyph pixel is found.
            for (int dy = -5; dy <= 5 && !besideGlyph; ++dy) {
                for (int dx = -5; dx <= 5 && !besideGlyph; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Near the border part of the square lies outside the image and is skipped, so
                    // pixelAt gets only coordinates within it.
                    if (nx < 0 || ny < 0 || nx >= outlined.width || ny >= outlined.height) continue;
                    const Color4B n = outlined.pixelAt(nx, ny);
                    // Green tells the two apart: it is 0 in the outline's red and 255 in the
                    // glyph's white, so a value above 150 is more than half white.
                    besideGlyph = n.g > 150;  // white or the white-to-red blend of a glyph's edge
                }
            }
            ASSERT_TRUE(besideGlyph) << "an outline pixel far from any glyph at (" << x << ", " << y << ")";
        }
    }
}

}  // namespace
}  // namespace stage
