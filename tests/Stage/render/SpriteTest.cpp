/*
 * Checks what sprites append to a draw list and, in some tests, the pixels that result. Each test
 * builds nodes, usually from fixture pictures, visits them into a DrawList and compares its
 * commands and vertices with worked values. Tests about flips, holes, texture rects and batching
 * go on to draw the list, then read the image or the renderer's draw call count. Vertex 0 is taken
 * as a quad's bottom-left corner and vertex 2 as its top-right throughout. Points count upwards
 * from the bottom while image rows count downwards from the top, so pixel checks convert between
 * the two.
 */
#include <gtest/gtest.h>

#include "Stage/core/NullPlatform.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Sprite.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

class SpriteTest : public RenderFixture {
protected:
    // The base set-up runs first, and the decoder goes into the parts before they are moved into
    // the platform, because `parts` is not used after that.
    void SetUp() override {
        RenderFixture::SetUp();
        Platform parts;
        parts.pictureDecoder = std::make_shared<SdlPictureCodec>();
        platform_ = std::make_unique<NullPlatform>(std::move(parts));
    }
    // Undoes SetUp in reverse: cached textures go while the platform and the base fixture still
    // stand, and the base is torn down last.
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        platform_.reset();
        RenderFixture::TearDown();
    }

    // The identity transform makes vertex positions come out in the space the node's own position
    // is given in, so tests can compare them directly. No target pixels are set on this list; a
    // test that depends on whole pixels has to build its own.
    static DrawList visit(Node* node) {
        DrawList list;
        node->visit(list, AffineTransform::identity());
        return list;
    }

    // No test reads this; it is held so that the platform lives from SetUp to TearDown.
    std::unique_ptr<NullPlatform> platform_;
};

TEST_F(SpriteTest, ASpriteFromAFileShowsTheWholePictureAboutItsCentre) {
    RefPtr<Sprite> sprite(Sprite::create(fixturePath("badge.png")));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(48, 48));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 48, 48));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));

    sprite->setPosition(100, 50);
    const DrawList list = visit(sprite.get());
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, sprite->getTexture()->drawnTexture());
    ASSERT_EQ(list.vertices().size(), 4u);
    // The 48 x 48 picture hangs about its centre, 24 to each side of (100, 50): 100 - 24 = 76 and
    // 50 - 24 = 26 here, 124 and 74 at the opposite corner.
    EXPECT_EQ(Vec2(list.vertices()[0].x, list.vertices()[0].y), Vec2(76, 26));
    EXPECT_EQ(Vec2(list.vertices()[2].x, list.vertices()[2].y), Vec2(124, 74));
}

TEST_F(SpriteTest, APictureThatCannotBeLoadedGivesNoSpriteAndKeepsTheOldOne) {
    // Has to exist before the first failing load, since the count at the end covers the whole
    // test: one line for the missing file and one for the undecodable one. The null texture adds
    // none.
    LogCapture log;
    EXPECT_FALSE(Sprite::create(fixturePath("nowhere.png")));
    EXPECT_FALSE(Sprite::createWithTexture(nullptr));

    RefPtr<Sprite> sprite(Sprite::create(fixturePath("fourColors.png")));
    ASSERT_TRUE(sprite);
    Texture2D* before = sprite->getTexture();
    EXPECT_FALSE(sprite->setTexture(fixturePath("notAPicture.png")));
    EXPECT_EQ(sprite->getTexture(), before);
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    EXPECT_EQ(log.lines().size(), 2u) << "one line per file that failed";
}

/// A sprite kind with a set-up of its own for the picture-less case, as game sprites have.
class PlainSetUpSprite : public Sprite {
public:
    // Counts calls that reach the override through virtual dispatch. Declaring this `init` hides
    // the base overloads of that name, so the using-declaration below is needed for creation with
    // a path to compile.
    bool init() override {
        ++plainSetUps;
        return Sprite::init();
    }
    using Sprite::init;
    int plainSetUps = 0;
};

TEST_F(SpriteTest, MakingASpriteKindWithAPictureSkipsItsPictureLessSetUp) {
    RefPtr<PlainSetUpSprite> withPicture(createObject<PlainSetUpSprite>(fixturePath("badge.png")));
    ASSERT_TRUE(withPicture);
    // The path overload must not go through the virtual `init()`, or the override would run and
    // the count would be 1. The centred anchor checked next shows that the sprite's common
    // defaults are set all the same.
    EXPECT_EQ(withPicture->plainSetUps, 0);
    EXPECT_EQ(withPicture->getAnchorPoint(), Vec2(0.5f, 0.5f));
    RefPtr<PlainSetUpSprite> without(createObject<PlainSetUpSprite>());
    EXPECT_EQ(without->plainSetUps, 1);
}

TEST_F(SpriteTest, FlipsMirrorTheTextureCoordinates) {
    struct Case {
        bool flipX, flipY;
        float bottomLeftU, bottomLeftV;  // of the quad's bottom-left corner
    };
    // V runs from the picture's top, so an unflipped bottom-left corner is (0, 1). Flipping x
    // turns its u from 0 to 1, flipping y its v from 1 to 0, and neither touches the other axis.
    const Case cases[] = {{false, false, 0, 1}, {true, false, 1, 1}, {false, true, 0, 0}, {true, true, 1, 0}};
    RefPtr<Sprite> sprite(Sprite::create(fixturePath("fourColors.png")));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flip x " << c.flipX << ", flip y " << c.flipY);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        const DrawList list = visit(sprite.get());
        // In the picture's own coordinates, as the list maps them into its shared page.
        const Texture2D* t = sprite->getTexture();
        EXPECT_EQ(list.vertices()[0].u, t->pageU(c.bottomLeftU));
        EXPECT_EQ(list.vertices()[0].v, t->pageV(c.bottomLeftV));
        EXPECT_EQ(list.vertices()[2].u, t->pageU(1 - c.bottomLeftU)) << "the opposite corner mirrors too";
        EXPECT_EQ(list.vertices()[2].v, t->pageV(1 - c.bottomLeftV));
    }
}

TEST_F(SpriteTest, FlippedPicturesShowMirrored) {
    RefPtr<Sprite> sprite(Sprite::create(fixturePath("fourColors.png")));
    sprite->setAnchorPoint(Vec2::zero());
    sprite->setScale(20);
    sprite->setPosition(0, 60);
    sprite->setFlippedX(true);
    // The 2 x 2 picture scaled by 20 covers 40 x 40 points from y 60 to 100, which are image rows
    // 0 to 39. The samples at (4, 4) and (35, 35) sit near its outer corners, away from the middle
    // where filtering blends the colours.
    const Image image = draw(visit(sprite.get()));
    EXPECT_TRUE(pixelNear(image, 4, 4, {0, 255, 0, 255})) << "green comes to the top-left";
    EXPECT_TRUE(pixelNear(image, 35, 35, {0, 0, 255, 255})) << "blue to the bottom-right";
}

// A sprite with a hole draws the pixels the whole sprite draws, in one command, everywhere but in
// the hole's pixels, the hole taken outwards to whole pixels; a turned sprite draws whole.
TEST_F(SpriteTest, AHoleLeavesOutItsPixelsAndNothingElse) {
    struct Case {
        const char* name;
        bool flipped, turned;
        Rect hole;
        // The frame's pixels the hole leaves out (rows from the bottom), none for a sprite drawn whole.
        PixelBox left;
    };
    // Holes are in the sprite's unscaled points, and the scale is 50. In the second case x runs
    // from 25.5 to 64.5 and widens to 25..65, while y runs from 24.5 to 55.5 and widens to 24..56.
    // The mirrored case keeps x at 10..30, so a flip does not move the hole. The one past the edge
    // would span x 75..175 and y -50..50, and is cut to the picture.
    const Case cases[] = {
        {"whole pixels", false, false, {0.5f, 0.5f, 0.8f, 0.6f}, {25, 25, 40, 30}},
        {"parts of pixels, outwards", false, false, {0.51f, 0.49f, 0.78f, 0.62f}, {25, 24, 40, 32}},
        {"mirrored", true, false, {0.2f, 1.0f, 0.4f, 0.4f}, {10, 50, 20, 20}},
        {"past the picture's edge", false, false, {1.5f, -1.0f, 2.0f, 2.0f}, {75, 0, 25, 50}},
        {"turned", false, true, {0.5f, 0.5f, 0.8f, 0.6f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Sprite> sprite(Sprite::create(fixturePath("fourColors.png")));
        sprite->setAnchorPoint(Vec2::zero());
        sprite->setScale(50);
        sprite->setFlippedX(c.flipped);
        // Turning about the centre at (50, 50) by a quarter keeps the 100 x 100 square over the
        // whole frame, so the comparison below still covers each pixel.
        if (c.turned) {
            sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
            sprite->setPosition(50, 50);
            sprite->setRotation(90);
        }
        // Tells the list how points map to target pixels, which `visit()` does not. The count of
        // one command is checked both with and without the hole.
        const auto drawn = [&] {
            DrawList list;
            list.setTargetPixels({0, 0, kSize, kSize}, kSize, kSize);
            sprite->visit(list, AffineTransform::identity());
            EXPECT_EQ(list.commands().size(), 1u);
            return draw(list);
        };
        // The reference has to be drawn before the hole is set, as both pictures come from the
        // same sprite.
        const Image whole = drawn();
        sprite->setHole(c.hole);
        const Image holed = drawn();
        int wrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int row = kSize - 1 - y;
                // The box is half-open, so the empty box of the turned case matches no pixel and
                // the whole picture is expected.
                const bool inHole = x >= c.left.x && x < c.left.x + c.left.width && y >= c.left.y &&
                                    y < c.left.y + c.left.height;
                const size_t at = (static_cast<size_t>(row) * kSize + x) * 4;
                // Opaque black is what the frame holds where the sprite draws nothing.
                const Color4B expected = inHole ? Color4B(0, 0, 0, 255)
                                                : Color4B(whole.pixels[at], whole.pixels[at + 1],
                                                          whole.pixels[at + 2], whole.pixels[at + 3]);
                // Tolerance 0 demands exact equality outside the hole too. Mismatches are counted
                // so that a failing case reports once and not for each pixel.
                wrong += !pixelNear(holed, x, row, expected, 0);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SpriteTest, ATextureRectShowsOnlyThatPartAndSizesTheSprite) {
    RefPtr<Sprite> sprite(Sprite::create(fixturePath("fourColors.png")));
    // The top-right pixel: green.
    sprite->setTextureRect(Rect(1, 0, 1, 1));
    EXPECT_EQ(sprite->getContentSize(), Size(1, 1));
    sprite->setAnchorPoint(Vec2::zero());
    sprite->setScale(100);
    const DrawList list = visit(sprite.get());
    const Vertex& bottomLeft = list.vertices()[0];
    const Vertex& topRight = list.vertices()[2];
    const Texture2D* t = sprite->getTexture();
    // The rect's y counts from the picture's top. On a 2 x 2 picture, x 1..2 gives u 0.5 to 1, and
    // y 0..1 gives v 0.5 at the bottom edge and 0 at the top.
    EXPECT_EQ(bottomLeft.u, t->pageU(0.5f));
    EXPECT_EQ(bottomLeft.v, t->pageV(0.5f));
    EXPECT_EQ(topRight.u, t->pageU(1.0f));
    EXPECT_EQ(topRight.v, t->pageV(0.0f));
    // Filtering blends in the neighbours towards the rect's inner edges; its middle is the pixel.
    EXPECT_TRUE(pixelNear(draw(list), 50, 50, {0, 255, 0, 255}, 2));
}

TEST_F(SpriteTest, ATextureSetShowsAllOfItWhetherItIsShownAlreadyOrOfTheSameSizeOrNot) {
    RefPtr<Sprite> sprite(Sprite::create(fixturePath("fourColors.png")));
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint(Vec2::zero());
    sprite->setTextureRect(Rect(1, 0, 1, 1));
    // The picture shown (but only a part of it), another of its size, one of another size, back.
    const char* files[] = {"fourColors.png", "fourColorsRgb.png", "badge.png", "fourColorsKeyed.png"};
    // The first file is the picture already shown, with its rect cut to one pixel: a setter that
    // returned early for an unchanged texture would leave that 1 x 1 rect and fail here.
    for (const char* file : files) {
        Texture2D* texture = TextureCache::instance().addImage(fixturePath(file));
        ASSERT_NE(texture, nullptr) << file;
        sprite->setTexture(texture);
        const Size size = texture->getContentSize();
        EXPECT_EQ(sprite->getTexture(), texture) << file;
        EXPECT_EQ(sprite->getTextureRect(), Rect(Vec2::zero(), size)) << file;
        EXPECT_EQ(sprite->getContentSize(), size) << file;
        const DrawList list = visit(sprite.get());
        ASSERT_EQ(list.commands().size(), 1u) << file;
        EXPECT_EQ(list.commands()[0].texture, texture->drawnTexture()) << file;
        EXPECT_EQ(Vec2(list.vertices()[2].x, list.vertices()[2].y), Vec2(size.width, size.height)) << file;
    }
    // The cast picks the texture overload, since `setTexture` also takes a path.
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_TRUE(visit(sprite.get()).commands().empty());
}

TEST_F(SpriteTest, TintAndCascadedOpacityArePremultipliedIntoTheVertices) {
    RefPtr<Node> parent(Node::create());
    // Without this the parent's opacity would not reach the child, whose alpha would then be 128
    // and not 64.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* sprite = Sprite::create(fixturePath("fourColors.png"));
    parent->addChild(sprite);
    sprite->setColor(Color3B(255, 128, 0));
    sprite->setOpacity(128);

    const DrawList list = visit(parent.get());
    ASSERT_EQ(list.vertices().size(), 4u);
    const Vertex& v = list.vertices()[0];
    // Displayed opacity 128 * 128 / 255 = 64; each channel times 64 / 255.
    EXPECT_EQ(Color4B(v.r, v.g, v.b, v.a), Color4B(64, 32, 0, 64));
}

TEST_F(SpriteTest, NothingToShowAppendsNothing) {
    RefPtr<Sprite> empty(Sprite::create());
    EXPECT_TRUE(visit(empty.get()).commands().empty());

    RefPtr<Sprite> invisible(Sprite::create(fixturePath("badge.png")));
    invisible->setOpacity(0);
    EXPECT_TRUE(visit(invisible.get()).commands().empty());

    // Opacity is restored first, so that the missing texture is the only reason left for drawing
    // nothing.
    invisible->setOpacity(255);
    invisible->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(invisible->getContentSize(), Size(0, 0));
    EXPECT_TRUE(visit(invisible.get()).commands().empty());
}

TEST_F(SpriteTest, ANodesShaderProgramGoesWithItsTrianglesOnly) {
    RefPtr<ShaderProgram> gray(ShaderProgram::create("shaders/shaderGray.vsh", "shaders/shaderGray.fsh"));
    RefPtr<Sprite> sprite(Sprite::create(fixturePath("badge.png")));
    Sprite* child = Sprite::create(fixturePath("badge.png"));
    sprite->addChild(child);
    sprite->setShaderProgram(gray.get());
    EXPECT_EQ(sprite->getShaderProgram(), gray.get());

    const DrawList list = visit(sprite.get());
    // Both sprites show the same picture and would otherwise share one command; the differing
    // shader splits them. The parent's command comes before its child's.
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].shader, gray.get());
    EXPECT_EQ(list.commands()[1].shader, nullptr) << "children keep the default";
}

TEST_F(SpriteTest, NeighboursThatShareAPictureAreDrawnInOneCall) {
    RefPtr<Node> root(Node::create());
    struct Part {
        const char* kind;
        int count;
    };
    // badge x3 | lines | badge x2 | colour layer | cells x2 -> five commands
    const Part parts[] = {{"badge", 3}, {"lines", 1}, {"badge", 2}, {"layer", 1}, {"cells", 2}};
    for (const Part& part : parts) {
        for (int i = 0; i < part.count; ++i) {
            // Held as a string so that the comparisons below look at the text and not at pointers.
            const std::string kind = part.kind;
            if (kind == "badge") root->addChild(Sprite::create(fixturePath("badge.png")));
            if (kind == "cells") root->addChild(Sprite::create(fixturePath("fourColors.png")));
            if (kind == "layer") root->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 10, 10));
            if (kind == "lines") {
                DrawNode* lines = DrawNode::create(2);
                // Two lines in one node still make a single command.
                lines->drawLine({0, 0}, {10, 10}, Color4F::white());
                lines->drawLine({0, 10}, {10, 0}, Color4F::white());
                root->addChild(lines);
            }
        }
    }
    const DrawList list = visit(root.get());
    EXPECT_EQ(list.commands().size(), 5u);
    // The image is not needed; drawing only makes the renderer count its calls, which must equal
    // the commands. The two runs of badges stay apart because the lines between them must keep
    // their place in the order.
    draw(list);
    EXPECT_EQ(renderer_->drawCallCount(), 5u);
}

}  // namespace
}  // namespace stage
