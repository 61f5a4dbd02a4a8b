#include <gtest/gtest.h>

#include <string>

#include "Game/View/ImageBorder.h"
#include "Game/View/ImageBrick.h"
#include "Game/View/ImagePiece.h"
#include "Game/View/Spine2D.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/Scene.h"
#include "tests/Resources/ResourceFixture.h"

namespace {

/// The piece images made from the game's own pictures, on a running scene of the headless backend.
class PieceImagesTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = stage::Scene::create();
        stage::Engine::instance().runWithScene(scene);
    }

    static stage::Texture2D* picture(const std::string& file) {
        return stage::TextureCache::instance().addImage(file);
    }

    stage::Scene* scene = nullptr;
};

constexpr bool kAllSides[4] = {true, true, true, true};

TEST_F(PieceImagesTest, AHiddenCellWithoutKindIsFullyDressedByALaterKind) {
    ImagePiece* cell = ImagePiece::create(-1, kAllSides);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isVisible());
    for (int side = 0; side < 4; ++side) EXPECT_EQ(cell->getBorder(side)->getTexture(), nullptr) << side;

    const bool topAndRight[4] = {true, false, true, false};
    cell->setInfo(2, topAndRight);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->getTexture(), picture("res/Room/L.png"));
    EXPECT_EQ(cell->getContentSize(), stage::Size(42, 42));
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(cell->getBorder(side)->isVisible(), topAndRight[side]) << side;
    }
    EXPECT_EQ(cell->getBorder(ImageBorder::SIDE_TOP)->getTexture(), picture("res/Room/shadowL.png"));
    EXPECT_EQ(cell->getBorder(ImageBorder::SIDE_RIGHT)->getRotation(), 0.0f);
    EXPECT_EQ(cell->getBorder(ImageBorder::SIDE_TOP)->getRotation(), -90.0f);
}

TEST_F(PieceImagesTest, KindsOutsideTheTableShowTheSPictureAndKeepTheDecorations) {
    const bool none[4] = {false, false, false, false};
    ImagePiece* cell = ImagePiece::create(5, kAllSides);
    ASSERT_NE(cell, nullptr);
    struct Case {
        int kind;
        const char* cellPicture;
        const char* decoration;
    };
    // After the T, kind 9 shows the S cell but its decorations keep the T's edge; the ghost shows
    // its own picture and, with no side outlined, no decoration at all.
    const Case cases[] = {{4, "res/Room/S.png", "res/Room/shadowS.png"},
                          {5, "res/Room/T.png", "res/Room/shadowT.png"},
                          {9, "res/Room/S.png", "res/Room/shadowT.png"},
                          {0, "res/Room/I.png", "res/Room/shadowI.png"}};
    for (const Case& c : cases) {
        cell->setInfo(c.kind, kAllSides);
        EXPECT_EQ(cell->getTexture(), picture(c.cellPicture)) << c.kind;
        for (int side = 0; side < 4; ++side) {
            EXPECT_TRUE(cell->getBorder(side)->isVisible());
            EXPECT_EQ(cell->getBorder(side)->getTexture(), picture(c.decoration))
                << c.kind << " side " << side;
        }
    }
    cell->setInfo(7, none);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->getTexture(), picture("res/Room/G.png"));
    for (int side = 0; side < 4; ++side) EXPECT_FALSE(cell->getBorder(side)->isVisible()) << side;
    // A negative kind only hides: nothing else changes.
    cell->setInfo(-1, kAllSides);
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(cell->getTexture(), picture("res/Room/G.png"));
}

TEST_F(PieceImagesTest, DecorationsSitAtTheMiddleOfEachSideTurnedTowardsIt) {
    ImageBorder* border = ImageBorder::create(3);
    ASSERT_NE(border, nullptr);
    const float w = border->getContentSize().width;
    EXPECT_EQ(w, 12.0f);
    // Created as the top side.
    EXPECT_EQ(border->getPosition(), stage::Vec2(21, static_cast<float>(0.34 * w + 42)));
    struct Case {
        int side;
        stage::Vec2 position;
        float rotation;
    };
    const Case cases[] = {{ImageBorder::SIDE_LEFT, {static_cast<float>(-0.35 * w), 21}, 180},
                          {ImageBorder::SIDE_RIGHT, {static_cast<float>(0.33 * w + 42), 21}, 0},
                          {ImageBorder::SIDE_BOTTOM, {21, static_cast<float>(-0.32 * w)}, 90},
                          {ImageBorder::SIDE_TOP, {21, static_cast<float>(0.34 * w + 42)}, -90}};
    for (const Case& c : cases) {
        border->setInfo(1, c.side);
        EXPECT_EQ(border->getPosition(), c.position) << c.side;
        EXPECT_EQ(border->getRotation(), c.rotation) << c.side;
        EXPECT_EQ(border->getTexture(), picture("res/Room/shadowJ.png"));
    }
    // A side above 3 leaves the decoration where it is.
    border->rotateBorder(4);
    EXPECT_EQ(border->getRotation(), -90.0f);
    // A decoration made for a kind outside 0..6 has no picture.
    EXPECT_EQ(ImageBorder::create(7)->getTexture(), nullptr);
}

TEST_F(PieceImagesTest, ReDressingADecorationChangesWhatDiffersAndKeepsWhatDoesNot) {
    ImageBorder* border = ImageBorder::create(3);
    ASSERT_NE(border, nullptr);
    struct Place {
        double x, xPerWidth, y, yPerWidth;
        float rotation;
    };
    const Place places[4] = {
        {21, 0, 42, 0.34, -90}, {0, -0.35, 21, 0, 180}, {42, 0.33, 21, 0, 0}, {21, 0, 0, -0.32, 90}};
    struct Step {
        int kind, side;
        const char* picture;
    };
    // The same side with another kind, another side with the same kind, nothing new, a kind
    // without a decoration (keeps the picture) on another side, and back.
    const Step steps[] = {{3, ImageBorder::SIDE_TOP, "res/Room/shadowO.png"},
                          {6, ImageBorder::SIDE_TOP, "res/Room/shadowZ.png"},
                          {6, ImageBorder::SIDE_BOTTOM, "res/Room/shadowZ.png"},
                          {6, ImageBorder::SIDE_BOTTOM, "res/Room/shadowZ.png"},
                          {7, ImageBorder::SIDE_LEFT, "res/Room/shadowZ.png"},
                          {0, ImageBorder::SIDE_RIGHT, "res/Room/shadowI.png"},
                          {0, ImageBorder::SIDE_TOP, "res/Room/shadowI.png"}};
    const auto expectPlaced = [&](int side, const std::string& when) {
        const double w = border->getContentSize().width;
        const Place& p = places[side];
        EXPECT_EQ(border->getPosition(), stage::Vec2(static_cast<float>(p.x + p.xPerWidth * w),
                                                     static_cast<float>(p.y + p.yPerWidth * w)))
            << when;
        EXPECT_EQ(border->getRotation(), p.rotation) << when;
    };
    for (const Step& step : steps) {
        border->setInfo(step.kind, step.side);
        const std::string when = "kind " + std::to_string(step.kind) + " side " + std::to_string(step.side);
        EXPECT_EQ(border->getTexture(), picture(step.picture)) << when;
        expectPlaced(step.side, when);
    }
    // A picture of another width put in from outside: the same side again is worked out anew for
    // it, as a kind without a decoration keeps it.
    border->setTexture(picture("res/Room/T.png"));
    border->setInfo(7, ImageBorder::SIDE_TOP);
    EXPECT_EQ(border->getContentSize().width, 42.0f);
    expectPlaced(ImageBorder::SIDE_TOP, "a wider picture on the same side");
}

TEST_F(PieceImagesTest, APreviewLaysOutItsFourCellsAroundItsOriginByKind) {
    ImageBrick* brick = ImageBrick::create(0);
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->getTexture(), nullptr);
    ASSERT_EQ(brick->getChildrenCount(), 4u);
    struct Case {
        int kind;
        const char* cellPicture;
        stage::Vec2 cells[4];
    };
    // In points of the 42-point cell pictures; kind 8 is drawn as an S.
    const Case cases[] = {
        {0, "res/Room/I.png", {{-63, 0}, {-21, 0}, {21, 0}, {63, 0}}},
        {3, "res/Room/O.png", {{-21, -21}, {21, -21}, {-21, 21}, {21, 21}}},
        {1, "res/Room/J.png", {{-42, -21}, {0, -21}, {42, -21}, {-42, 21}}},
        {2, "res/Room/L.png", {{-42, -21}, {0, -21}, {42, -21}, {42, 21}}},
        {4, "res/Room/S.png", {{42, 21}, {0, 21}, {0, -21}, {-42, -21}}},
        {5, "res/Room/T.png", {{-42, -21}, {0, -21}, {42, -21}, {0, 21}}},
        {6, "res/Room/Z.png", {{42, -21}, {0, -21}, {0, 21}, {-42, 21}}},
        {8, "res/Room/S.png", {{42, 21}, {0, 21}, {0, -21}, {-42, -21}}},
    };
    for (const Case& c : cases) {
        brick->initBrick(c.kind);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(brick->getCells()[i]->getPosition(), c.cells[i]) << "kind " << c.kind << " cell " << i;
            EXPECT_EQ(brick->getCells()[i]->getTexture(), picture(c.cellPicture)) << c.kind;
        }
    }
    EXPECT_EQ(brick->getChildrenCount(), 4u);
}

TEST_F(PieceImagesTest, TheHardDropEffectPlaysTintedOverTheCellsTopEdgeOnTheLayerGivenAndLeaves) {
    ImagePiece* cell = ImagePiece::create(1, kAllSides);
    ASSERT_NE(cell, nullptr);
    cell->setPosition(100, 200);
    cell->setScale(1.5f, 0.5f);
    scene->addChild(cell);
    stage::Node* layer = stage::Node::create();
    scene->addChild(layer);
    cell->showRoigach(stage::Color3B(238, 89, 8), layer);
    EXPECT_EQ(cell->getChildrenCount(), 4u) << "nothing plays inside the cell";
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* effect = dynamic_cast<Spine2D*>(layer->getChildren().back());
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->getSkeleton(), nullptr);
    // The 42 x 42 cell is centred on its place: the middle of its top edge, at its scale.
    EXPECT_EQ(effect->getPosition(), stage::Vec2(100, 200 + 21 * 0.5f));
    EXPECT_EQ(effect->getScaleX(), 1.5f);
    EXPECT_EQ(effect->getScaleY(), 0.5f);
    EXPECT_EQ(effect->getSkeleton()->getColor(), stage::Color3B(238, 89, 8));
    EXPECT_EQ(effect->getSkeleton()->getSkin(), "default");
    // A 0.3 s animation, then 0.01 s until it removes itself.
    backend->stepFrames(30);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace
