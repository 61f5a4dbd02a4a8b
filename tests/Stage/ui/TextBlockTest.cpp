#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/render/PicturePages.h"
#include "Stage/render/Texture2D.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/Label.h"
#include "tests/Stage/ui/UiTestFixture.h"

namespace stage {
namespace {

// Texts drawn from room in the shared picture pages: the same pixels as from a texture of their
// own, batched with each other and with the pictures of their page, their room given back when
// they change or go.
class TextBlockTest : public UiTest {
protected:
    Label* label(const std::string& text, float size = 24, const Size& dimensions = Size::zero()) {
        Label* made = Label::createWithTTF(text, kFont, size, dimensions);
        EXPECT_NE(made, nullptr);
        return made;
    }
    /// Draws `node` into a list, as a frame does, and ends the frame.
    static DrawList drawFrame(Node* node) {
        DrawList list;
        node->visit(list, AffineTransform::identity());
        AutoreleasePool::instance().drain();
        return list;
    }
};

TEST_F(TextBlockTest, DrawsTheSamePixelsFromAPageAsFromATextureOfItsOwn) {
    struct Case {
        const char* what;
        void (*dress)(Label*);
        /// Largest difference of a channel.
        int tolerance;
    };
    const Case cases[] = {
        {"plain, on whole pixels", [](Label* l) { l->setPosition(100, 50); }, 0},
        {"outlined, between pixels",
         [](Label* l) {
             l->enableOutline(Color4B(200, 0, 0, 255), 2);
             l->setPosition(100.5f, 49.5f);
         },
         0},
        // Magnified, its border pixels are filtered with what lies beyond them. Turned, it samples
        // between texels, where the page's texture coordinates round differently in their last
        // bits: a step of one, here and there.
        {"scaled up, turned and faded",
         [](Label* l) {
             l->setPosition(100, 50);
             l->setScale(1.7f);
             l->setRotation(9);
             l->setOpacity(180);
         },
         1},
        {"wrapped in an area",
         [](Label* l) {
             l->setDimensions(Size(90, 80));
             l->setPosition(100, 50);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Below the page size, as on a small device: today's texture of its own.
        Texture2D::setMaxSide(PicturePages::kPageSize - 1);
        Label* own = label("Score 9,870 Wg");
        c.dress(own);
        scene->addChild(own);
        const Image direct = renderScene(200, 100);
        ASSERT_NE(own->getTexture(), nullptr);
        EXPECT_FALSE(own->getTexture()->isInPage());
        own->removeFromParent();
        Texture2D::setMaxSide(Texture2D::kFixedMaxSide);

        Label* paged = label("Score 9,870 Wg");
        c.dress(paged);
        scene->addChild(paged);
        const Image fromPage = renderScene(200, 100);
        ASSERT_NE(paged->getTexture(), nullptr);
        EXPECT_TRUE(paged->getTexture()->isInPage());
        paged->removeFromParent();

        ASSERT_EQ(fromPage.width, direct.width);
        int worst = 0;
        for (int y = 0; y < direct.height; ++y) {
            for (int x = 0; x < direct.width; ++x) {
                const Color4B a = fromPage.pixelAt(x, y), b = direct.pixelAt(x, y);
                const int difference = std::max(
                    {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
                worst = std::max(worst, difference);
            }
        }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST_F(TextBlockTest, TextsAndThePicturesOfTheirPageDrawInOneCommand) {
    // Pictures and texts as a screen's corner shows them, drawn in this order; "wide" is a text too
    // large for a page, with a texture of its own.
    struct Case {
        const char* what;
        std::vector<std::string> items;
        size_t commands;
    };
    const Case cases[] = {
        {"texts alone", {"Score", "12,400", "Level 3", "Goal 8"}, 1},
        {"texts between pictures of their page", {"red.png", "Score", "12,400", "Level 3", "blue.png"}, 1},
        {"a text too large for a page between them", {"red.png", "Score", "wide", "Level 3", "blue.png"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* hud = Node::create();
        for (const std::string& item : c.items) {
            if (item.ends_with(".png"))
                hud->addChild(Sprite::create(uiFixture(item)));
            else if (item == "wide")
                hud->addChild(label(item, 24, Size(PicturePages::kMaxWidth + 1, 30)));
            else
                hud->addChild(label(item));
        }
        const DrawList list = drawFrame(hud);
        EXPECT_EQ(list.commands().size(), c.commands);
        EXPECT_EQ(list.indices().size(), 6 * c.items.size()) << "every item drawn";
    }
}

TEST_F(TextBlockTest, ATextTooLargeForAPageKeepsATextureOfItsOwn) {
    const struct {
        const char* what;
        Size dimensions;
        bool inPage;
    } cases[] = {
        {"the largest that packs", Size(PicturePages::kMaxWidth, PicturePages::kMaxHeight), true},
        {"too wide", Size(PicturePages::kMaxWidth + 1, 30), false},
        {"too tall", Size(100, PicturePages::kMaxHeight + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Label* text = label("Hello", 24, c.dimensions);
        ASSERT_NE(text->getTexture(), nullptr);
        EXPECT_EQ(text->getTexture()->isInPage(), c.inPage);
        EXPECT_EQ(text->getTexture()->getContentSize(), c.dimensions);
    }
}

TEST_F(TextBlockTest, AChangedTextGivesItsRoomToTheNextAndALabelThatGoesGivesItsOwn) {
    Node* hud = Node::create();
    hud->retain();
    Label* score = label("1200");
    hud->addChild(score);
    hud->addChild(label("Level"));
    drawFrame(hud);
    const Texture2D* page = score->getTexture()->drawnTexture();
    const int pictures = page->pictureCount();
    const float u = score->getTexture()->pageU(0), v = score->getTexture()->pageV(0);

    // Digits of one width: the new text fits the old one's room exactly.
    score->setString("1300");
    drawFrame(hud);
    EXPECT_EQ(score->getRasterizationCount(), 2);
    EXPECT_EQ(score->getTexture()->drawnTexture(), page);
    EXPECT_EQ(score->getTexture()->pageU(0), u);
    EXPECT_EQ(score->getTexture()->pageV(0), v);
    EXPECT_EQ(page->pictureCount(), pictures);

    score->removeFromParent();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(page->pictureCount(), pictures - 1);
    hud->release();
}

TEST_F(TextBlockTest, AScoreAndAClockChangedTenThousandTimesKeepTheirPages) {
    Node* hud = Node::create();
    hud->retain();
    for (const char* text : {"Score", "Level", "Goal", "Best"}) hud->addChild(label(text));
    Label* score = label("0");
    Label* clock = label("00:00");
    hud->addChild(score);
    hud->addChild(clock);
    drawFrame(hud);
    const size_t pages = PicturePages::shared().pageCount();
    const int pictures = score->getTexture()->drawnTexture()->pictureCount();
    ASSERT_GE(pages, 1u);

    for (int frame = 1; frame <= 10000; ++frame) {
        score->setString(std::to_string(frame * 37));
        if (frame % 60 == 0)
            clock->setString(std::to_string(frame / 3600) + ":" + std::to_string(frame / 60 % 60));
        const DrawList list = drawFrame(hud);
        ASSERT_EQ(list.commands().size(), 1u) << frame;
    }
    EXPECT_EQ(score->getRasterizationCount(), 10001);
    EXPECT_EQ(PicturePages::shared().pageCount(), pages);
    EXPECT_EQ(score->getTexture()->drawnTexture()->pictureCount(), pictures);
    hud->release();
}

}  // namespace
}  // namespace stage
