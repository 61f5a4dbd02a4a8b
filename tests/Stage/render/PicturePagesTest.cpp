#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/render/PicturePages.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

class PicturePagesTest : public RenderFixture {};

/// A picture of one opaque colour.
Image filled(int width, int height, Color4B color) {
    Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {color.r, color.g, color.b, color.a});
    return image;
}

TEST_F(PicturePagesTest, SmallPicturesShareAPageAndKeepTheirOwnSize) {
    PicturePages atlas;
    RefPtr<Texture2D> red(atlas.add(filled(10, 6, {255, 0, 0, 255})));
    RefPtr<Texture2D> blue(atlas.add(filled(4, 4, {0, 0, 255, 255})));
    ASSERT_TRUE(red && blue);
    EXPECT_TRUE(red->isInPage());
    EXPECT_EQ(red->getContentSize(), Size(10, 6));
    EXPECT_EQ(red->drawnTexture(), blue->drawnTexture());
    EXPECT_TRUE(red->hasPixels());
    EXPECT_FALSE(red->isUploaded());

    // Too large for a page: the caller keeps a texture of its own.
    EXPECT_EQ(atlas.add(filled(PicturePages::kMaxWidth + 1, 4, {0, 0, 0, 255})), nullptr);
    EXPECT_EQ(atlas.add(filled(4, PicturePages::kMaxHeight + 1, {0, 0, 0, 255})), nullptr);
}

// Each picture magnified across the framebuffer with linear filtering: its edges show its own
// colour, never the neighbour's, and both draw in one call.
TEST_F(PicturePagesTest, MagnifiedNeighboursDoNotBleedAndDrawInOneCall) {
    PicturePages atlas;
    RefPtr<Texture2D> red(atlas.add(filled(3, 3, {255, 0, 0, 255})));
    RefPtr<Texture2D> green(atlas.add(filled(3, 3, {0, 255, 0, 255})));
    ASSERT_TRUE(red && green);
    DrawList list;
    addQuad(list, {0, 0, 50, 100}, {255, 255, 255, 255}, red.get());
    addQuad(list, {50, 0, 50, 100}, {255, 255, 255, 255}, green.get());
    ASSERT_EQ(list.commands().size(), 1u);
    const Image pixels = draw(list);
    EXPECT_EQ(renderer_->drawCallCount(), 1u);
    EXPECT_TRUE(red->isUploaded());
    for (const int y : {0, 50, 99}) {
        for (const int x : {0, 25, 49}) EXPECT_TRUE(pixelNear(pixels, x, y, {255, 0, 0, 255})) << x << "," << y;
        for (const int x : {50, 75, 99}) EXPECT_TRUE(pixelNear(pixels, x, y, {0, 255, 0, 255})) << x << "," << y;
    }
}

TEST_F(PicturePagesTest, APictureAddedAfterThePageWentToTheGpuDrawsToo) {
    PicturePages atlas;
    RefPtr<Texture2D> red(atlas.add(filled(4, 4, {255, 0, 0, 255})));
    DrawList first;
    addQuad(first, {0, 0, 100, 100}, {255, 255, 255, 255}, red.get());
    EXPECT_TRUE(pixelNear(draw(first), 50, 50, {255, 0, 0, 255}));
    ASSERT_TRUE(red->isUploaded());

    RefPtr<Texture2D> green(atlas.add(filled(4, 4, {0, 255, 0, 255})));
    EXPECT_EQ(green->drawnTexture(), red->drawnTexture()) << "the page keeps taking pictures";
    DrawList second;
    addQuad(second, {0, 0, 50, 100}, {255, 255, 255, 255}, red.get());
    addQuad(second, {50, 0, 50, 100}, {255, 255, 255, 255}, green.get());
    const Image pixels = draw(second);
    EXPECT_TRUE(pixelNear(pixels, 25, 50, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(pixels, 75, 50, {0, 255, 0, 255}));
}

TEST_F(PicturePagesTest, OnTheGpuAPageKeepsNoCopyAndPicturesPutInLaterEachDrawTheirOwnPixels) {
    PicturePages atlas;
    RefPtr<Texture2D> first(atlas.add(filled(4, 4, {255, 0, 0, 255})));
    DrawList upload;
    addQuad(upload, {0, 0, 10, 10}, {255, 255, 255, 255}, first.get());
    draw(upload);
    ASSERT_TRUE(first->isUploaded());
    EXPECT_FALSE(first->hasPixels()) << "the page's 4 MB went with the upload";

    // A screen's worth at once, of several colours, one a row of the frame each, and one put twice
    // into the same room (the later write wins).
    std::vector<RefPtr<Texture2D>> later;
    std::vector<Color4B> colours;
    for (int i = 0; i < 20; ++i) {
        colours.push_back(
            Color4B(static_cast<uint8_t>(i * 12), static_cast<uint8_t>(255 - i * 12), 128, 255));
        later.emplace_back(atlas.add(filled(4, 4, colours.back())));
        ASSERT_EQ(later.back()->drawnTexture(), first->drawnTexture());
    }
    later[7] = nullptr;
    AutoreleasePool::instance().drain();
    colours[7] = Color4B(255, 255, 255, 255);
    later[7] = atlas.add(filled(4, 4, colours[7]));
    DrawList list;
    for (int i = 0; i < 20; ++i) addQuad(list, {0, i * 5.0f, 100, 5}, {255, 255, 255, 255}, later[i].get());
    const Image pixels = draw(list);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(pixelNear(pixels, 50, 100 - (i * 5 + 2), colours[i])) << i;
}

TEST_F(PicturePagesTest, AFullPageStartsAnother) {
    PicturePages rows;
    RefPtr<Texture2D> top(rows.add(filled(PicturePages::kMaxWidth, PicturePages::kMaxHeight, {1, 1, 1, 255})));
    const Texture2D* page = top->drawnTexture();
    int onFirstPage = 1;
    std::vector<RefPtr<Texture2D>> more;
    for (int i = 0; i < 16; ++i) {
        more.emplace_back(rows.add(filled(PicturePages::kMaxWidth, PicturePages::kMaxHeight, {1, 1, 1, 255})));
        if (more.back()->drawnTexture() == page) ++onFirstPage;
    }
    // Bordered pictures of 512 x 256 fit once across and three times down a 1024-pixel page.
    EXPECT_EQ(onFirstPage, 3);
}

/// A picture whose four quadrants differ: red, green (top), blue, white (bottom).
Image quadrants(int side) {
    Image image{side, side, {}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool right = x >= side / 2, bottom = y >= side / 2;
            const Color4B c = bottom ? (right ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 255, 255))
                                     : (right ? Color4B(0, 255, 0, 255) : Color4B(255, 0, 0, 255));
            image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

// A picture that goes gives its room back; the next one of its size takes it, after the page went
// to the GPU, and only that rectangle is sent again: its own pixels show, the neighbours' stay.
TEST_F(PicturePagesTest, ARoomGivenBackIsTakenAgainAndDrawsItsNewPixels) {
    PicturePages atlas;
    RefPtr<Texture2D> red(atlas.add(filled(8, 8, {255, 0, 0, 255})));
    RefPtr<Texture2D> green(atlas.add(filled(8, 8, {0, 255, 0, 255})));
    RefPtr<Texture2D> blue(atlas.add(filled(8, 8, {0, 0, 255, 255})));
    const Texture2D* page = red->drawnTexture();
    DrawList first;
    addQuad(first, {0, 0, 100, 100}, {255, 255, 255, 255}, green.get());
    draw(first);
    ASSERT_TRUE(page->isUploaded());
    ASSERT_EQ(page->pictureCount(), 3);

    const float greenU = green->pageU(0), greenV = green->pageV(0);
    green = nullptr;
    AutoreleasePool::instance().drain();
    EXPECT_EQ(page->pictureCount(), 2) << "the room is free once the texture is gone";

    RefPtr<Texture2D> squares(atlas.add(quadrants(8)));
    ASSERT_EQ(squares->drawnTexture(), page);
    EXPECT_EQ(squares->pageU(0), greenU);
    EXPECT_EQ(squares->pageV(0), greenV);
    EXPECT_EQ(atlas.pageCount(), 1u);

    DrawList second;
    addQuad(second, {0, 0, 50, 100}, {255, 255, 255, 255}, red.get());
    addQuad(second, {50, 0, 50, 50}, {255, 255, 255, 255}, squares.get());
    addQuad(second, {50, 50, 50, 50}, {255, 255, 255, 255}, blue.get());
    const Image pixels = draw(second);
    EXPECT_EQ(renderer_->drawCallCount(), 1u);
    // Rows from the top: the quadrants drawn in the bottom right quarter of the frame.
    EXPECT_TRUE(pixelNear(pixels, 25, 50, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(pixels, 75, 25, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(pixels, 60, 60, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(pixels, 90, 60, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(pixels, 60, 90, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(pixels, 90, 90, {255, 255, 255, 255}));
}

TEST_F(PicturePagesTest, APageLeftWithoutPicturesIsLetGo) {
    PicturePages atlas;
    std::vector<RefPtr<Texture2D>> large;
    for (int i = 0; i < 4; ++i) {
        large.emplace_back(
            atlas.add(filled(PicturePages::kMaxWidth, PicturePages::kMaxHeight, {1, 1, 1, 255})));
    }
    ASSERT_EQ(atlas.pageCount(), 2u);
    const Texture2D* firstPage = large[0]->drawnTexture();
    large.pop_back();
    AutoreleasePool::instance().drain();

    // The first page still has room for a small picture; the second, empty now, goes.
    RefPtr<Texture2D> small(atlas.add(filled(4, 4, {1, 1, 1, 255})));
    EXPECT_EQ(small->drawnTexture(), firstPage);
    EXPECT_EQ(atlas.pageCount(), 1u);
}

// A picture put into a page after its upload sends its own rectangle, not the rows across the page:
// the GPU's copy of its neighbour, painted over behind the page's back, stays as painted.
TEST_F(PicturePagesTest, APictureAddedAfterTheUploadSendsOnlyItsRectangle) {
    PicturePages atlas;
    RefPtr<Texture2D> red(atlas.add(filled(8, 8, {255, 0, 0, 255})));
    DrawList first;
    addQuad(first, {0, 0, 100, 100}, {255, 255, 255, 255}, red.get());
    draw(first);
    const Texture2D* page = red->drawnTexture();
    ASSERT_TRUE(page->isUploaded());
    const Image blue = filled(12, 12, {0, 0, 255, 255});
    glBindTexture(GL_TEXTURE_2D, page->glName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 12, 12, GL_RGBA, GL_UNSIGNED_BYTE, blue.pixels.data());

    // Beside the red one, on the same rows of the page.
    RefPtr<Texture2D> green(atlas.add(filled(8, 8, {0, 255, 0, 255})));
    ASSERT_EQ(green->drawnTexture(), page);
    ASSERT_EQ(green->pageV(0), red->pageV(0));
    DrawList second;
    addQuad(second, {0, 0, 50, 100}, {255, 255, 255, 255}, red.get());
    addQuad(second, {50, 0, 50, 100}, {255, 255, 255, 255}, green.get());
    const Image pixels = draw(second);
    EXPECT_TRUE(pixelNear(pixels, 25, 50, {0, 0, 255, 255})) << "the red picture's rows were sent again";
    EXPECT_TRUE(pixelNear(pixels, 75, 50, {0, 255, 0, 255}));
}

}  // namespace
}  // namespace stage
