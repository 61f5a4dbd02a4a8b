/*
 * Checks the renderer by the pixels it leaves in an off-screen framebuffer, by its draw call count
 * and by what it logs. A test fills a DrawList with quads, which the list groups into commands,
 * hands it to the renderer and compares chosen pixels of the image read back. Design y runs up
 * from the bottom while image rows run down from the top, so a quad at y 20 to 40 of a 100-point
 * area lands on rows 60 to 79. The fixture makes a new renderer for each test, but within a test
 * its clear colour lasts from one draw to the next.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/render/Renderer.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

using RendererTest = RenderFixture;

const Color4B kRed{255, 0, 0, 255};
// The background expected where nothing is drawn and no clear colour was set. Its alpha matters
// too, since pixelNear compares all four channels.
const Color4B kClear{0, 0, 0, 255};

TEST_F(RendererTest, TheVisibleAreaFillsTheViewport) {
    // Each quad covers pixels 10..29 across and 60..79 down once its area is mapped on 100 x 100.
    struct Case {
        const char* name;
        Rect area;
        Rect quad;
    };
    // All four rows must give the same picture. For the last one the scale is 100 / 200, so the
    // quad's x of 20 becomes 10 and its side of 40 becomes 20 pixels.
    const Case cases[] = {
        {"area at the origin", {0, 0, 100, 100}, {10, 20, 20, 20}},
        {"area moved right", {50, 0, 100, 100}, {60, 20, 20, 20}},
        {"area moved up", {0, -30, 100, 100}, {10, -10, 20, 20}},
        {"area twice the viewport", {0, 0, 200, 200}, {20, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        addQuad(list, c.quad, kRed);
        const Image image = draw(list, c.area);
        // Two opposite corner pixels inside the quad, then one pixel beyond each of its four
        // sides: an offset or scale wrong by a whole pixel fails at least one of them.
        EXPECT_TRUE(pixelNear(image, 10, 60, kRed));
        EXPECT_TRUE(pixelNear(image, 29, 79, kRed));
        EXPECT_TRUE(pixelNear(image, 9, 70, kClear));
        EXPECT_TRUE(pixelNear(image, 30, 70, kClear));
        EXPECT_TRUE(pixelNear(image, 20, 59, kClear));
        EXPECT_TRUE(pixelNear(image, 20, 80, kClear));
    }
}

TEST_F(RendererTest, EachCommandIsExactlyOneDrawCall) {
    RefPtr<Texture2D> a(fixtureTexture("fourColors.png"));
    RefPtr<Texture2D> b(fixtureTexture("badge.png"));
    DrawList list;
    // a a | b | colour colour | a  -> four commands
    addQuad(list, {0, 0, 10, 10}, kRed, a.get());
    addQuad(list, {10, 0, 10, 10}, kRed, a.get());
    addQuad(list, {20, 0, 10, 10}, kRed, b.get());
    addQuad(list, {30, 0, 10, 10}, kRed);
    addQuad(list, {40, 0, 10, 10}, kRed);
    // The first command has this texture too, but only neighbouring quads are joined, which keeps
    // the drawing order; hence a fourth command.
    addQuad(list, {50, 0, 10, 10}, kRed, a.get());
    ASSERT_EQ(list.commands().size(), 4u);

    draw(list);
    EXPECT_EQ(renderer_->drawCallCount(), 4u);
    // An empty list still counts as a frame, so it must bring the count back to 0 instead of
    // leaving the 4 of the frame before.
    draw(DrawList());
    EXPECT_EQ(renderer_->drawCallCount(), 0u) << "the count is per frame";
}

// A clipped command draws only inside its clip, cut further by a scissor the caller set (a
// letterbox), and the caller's scissor is as it was when the list is drawn; a clip of its own
// starts a command even where texture, shader and blend are the same.
TEST_F(RendererTest, ClippedCommandsDrawOnlyInsideTheirClipAndTheCallersScissor) {
    const Color4B green{0, 255, 0, 255};
    DrawList list;
    list.setClip({20, 20, 40, 40});
    addQuad(list, {0, 0, 100, 100}, kRed);
    // An empty rectangle ends the clipping, so the green band below reaches the full width
    // although it lies outside the clip set before.
    list.setClip({});
    addQuad(list, {0, 90, 100, 10}, green);
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_TRUE(list.hasClippedCommands());

    struct Case {
        const char* name;
        bool scissor;
        PixelBox box;
        // Pixel rows count from the top of the image, clips from the bottom.
        std::vector<std::pair<int, int>> red, clear;
    };
    // The clip spans 20 to 59 both across and up, which is rows 40 to 79 of the image. The red
    // points are opposite corners of what stays visible, and most of the others sit just past an
    // edge. The scissor ends at column 39, so in the second case the visible corner moves from 59
    // to 39.
    const Case cases[] = {
        {"no scissor", false, {}, {{20, 79}, {59, 40}}, {{19, 60}, {60, 60}, {40, 80}, {40, 39}, {0, 50}}},
        {"a scissor over the clip's left half",
         true,
         {0, 0, 40, 100},
         {{20, 79}, {39, 40}},
         {{40, 60}, {59, 60}, {0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(context_->bindFramebuffer(kSize, kSize));
        // The frame's clear keeps to the scissor too: nothing of the last case may stay.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (c.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.box.x, c.box.y, c.box.width, c.box.height);
        }
        // Calls the renderer directly because the fixture's draw() has no way to pass a scissor.
        // The box goes in as an argument as well as being set in GL; without a scissor an empty
        // box is passed.
        renderer_->render(list, {0, 0, kSize, kSize}, kSize, kSize, c.scissor ? c.box : PixelBox{});
        const Image image = context_->readPixels();
        for (const auto& [x, y] : c.red) EXPECT_TRUE(pixelNear(image, x, y, kRed)) << x << "," << y;
        // Asks only that the point is not red, as this list is about the clipped quad; the green
        // band has its own checks below.
        for (const auto& [x, y] : c.clear) EXPECT_FALSE(pixelNear(image, x, y, kRed)) << x << "," << y;
        // The unclipped band at the top draws wherever the caller lets it.
        EXPECT_TRUE(pixelNear(image, 10, 5, green));
        // Column 90 lies right of the 40-pixel scissor, so the band shows there only when the
        // caller set none.
        EXPECT_EQ(pixelNear(image, 90, 5, green), !c.scissor);
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, c.scissor) << "the caller's scissor stays";
        if (c.scissor) {
            GLint box[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_SCISSOR_BOX, box);
            EXPECT_EQ((PixelBox{box[0], box[1], box[2], box[3]}), c.box);
            // The scissor test is context state: left on, it would cut whatever is cleared or
            // drawn next in this context.
            glDisable(GL_SCISSOR_TEST);
        }
    }
}

// A GL error is told once, within a second of frames of when it happened, however often it
// happens again; frames without one tell nothing.
TEST_F(RendererTest, AGlErrorIsToldOnceWithinASecondOfFrames) {
    LogCapture log;
    // Healthy frames first, twice as many as the window below, so a report that comes without an
    // error would show up here.
    for (int frame = 0; frame < 120; ++frame) draw(DrawList());
    EXPECT_EQ(log.countContaining("GL error"), 0);
    // Sixty frames are the whole allowance: the report must have come by the last of them, and
    // just once although each frame raises the error again.
    for (int frame = 0; frame < 60; ++frame) {
        glEnable(0xFFFF);  // no such capability: GL_INVALID_ENUM
        draw(DrawList());
    }
    EXPECT_EQ(log.countContaining("GL error 0x0500"), 1);
    // The count covers the whole capture, so it staying at 1 means these 120 further failing
    // frames added no line.
    for (int frame = 0; frame < 120; ++frame) {
        glEnable(0xFFFF);
        draw(DrawList());
    }
    EXPECT_EQ(log.countContaining("GL error"), 1);
    // GL holds an error until glGetError fetches it, so any still pending are taken out here, or a
    // later check in this context would pick them up.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(RendererTest, BlendModesCombineWithWhatIsDrawn) {
    struct Case {
        const char* name;
        BlendMode blend;
        Color4B color;
        Color4F clear;
        Color4B expected;
    };
    // Worked for half red over white: premultiplied red is 128 + 255 * 127 / 255 = 255 and green
    // is 0 + 127. Straight alpha must reach the same, including alpha 255: weighting the source
    // alpha by itself, as the colour is, would give only about 64 + 127 = 191. The opaque case
    // keeps even its alpha of 40, so nothing of the background may be mixed in.
    const Case cases[] = {
        {"premultiplied half red over white",
         BlendMode::Premultiplied,
         {128, 0, 0, 128},
         Color4F::white(),
         {255, 127, 127, 255}},
        {"straight half red over white",
         BlendMode::Alpha,
         {255, 0, 0, 128},
         Color4F::white(),
         {255, 127, 127, 255}},
        {"premultiplied transparent leaves the colour",
         BlendMode::Premultiplied,
         {0, 0, 0, 0},
         {0, 0.5f, 0, 1},
         {0, 128, 0, 255}},
        {"additive blue over green",
         BlendMode::Additive,
         {0, 0, 200, 255},
         {0, 0.5f, 0, 1},
         {0, 128, 200, 255}},
        {"opaque replaces", BlendMode::Opaque, {10, 20, 30, 40}, Color4F::white(), {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clear colour plays the part of what is already drawn, so it has to be set before the
        // draw below.
        renderer_->setClearColor(c.clear);
        DrawList list;
        addQuad(list, {0, 0, 100, 100}, c.color, nullptr, nullptr, c.blend);
        EXPECT_TRUE(pixelNear(draw(list), 50, 50, c.expected));
    }
}

TEST_F(RendererTest, PicturesAreSampledTopRowFirstAndTintedByTheVertexColour) {
    RefPtr<Texture2D> texture(fixtureTexture("fourColors.png"));
    ASSERT_TRUE(texture);
    struct Case {
        const char* name;
        Color4B tint;  // premultiplied, as nodes write it
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // Each texel is multiplied by the tint channel by channel: blue under yellow becomes black,
    // white becomes yellow. In the last case the alpha is 128 as well, and blending over the
    // opaque black background brings it back to 128 + 127 = 255.
    const Case cases[] = {
        {"untinted",
         {255, 255, 255, 255},
         {255, 0, 0, 255},
         {0, 255, 0, 255},
         {0, 0, 255, 255},
         {255, 255, 255, 255}},
        {"half grey",
         {128, 128, 128, 255},
         {128, 0, 0, 255},
         {0, 128, 0, 255},
         {0, 0, 128, 255},
         {128, 128, 128, 255}},
        {"yellow tint",
         {255, 255, 0, 255},
         {255, 0, 0, 255},
         {0, 255, 0, 255},
         {0, 0, 0, 255},
         {255, 255, 0, 255}},
        {"half opacity over black",
         {128, 128, 128, 128},
         {128, 0, 0, 255},
         {0, 128, 0, 255},
         {0, 0, 128, 255},
         {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        // Design y 60 to 100 is the top of the frame, so the picture's top left corner is pixel
        // (0, 0) and the points below can be read as positions within its 40 x 40 pixels, 4 in
        // from each edge.
        addQuad(list, {0, 60, 40, 40}, c.tint, texture.get());
        const Image image = draw(list);
        EXPECT_TRUE(pixelNear(image, 4, 4, c.topLeft));
        EXPECT_TRUE(pixelNear(image, 35, 4, c.topRight));
        EXPECT_TRUE(pixelNear(image, 4, 35, c.bottomLeft));
        EXPECT_TRUE(pixelNear(image, 35, 35, c.bottomRight));
    }
}

TEST_F(RendererTest, APictureGoesToTheGpuOnFirstDrawAndDropsItsPixels) {
    RefPtr<Texture2D> texture(fixtureTexture("badge.png"));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_FALSE(texture->isUploaded());

    DrawList list;
    addQuad(list, {0, 0, 48, 48}, {255, 255, 255, 255}, texture.get());
    const Image first = draw(list);
    EXPECT_TRUE(texture->isUploaded());
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->getContentSize(), Size(48, 48)) << "the size stays on the CPU side";
    // The texture has no CPU pixels left by now, so this second draw has to work from the GPU's
    // copy alone.
    EXPECT_EQ(draw(list).pixels, first.pixels) << "the same list gives the same pixels";
}

TEST_F(RendererTest, AnUploadedPictureKnowsWhetherEveryPixelIsOpaque) {
    struct Case {
        const char* name;
        std::vector<uint8_t> pixels;  // two pixels
        bool opaque;
    };
    // A single alpha of 254 is enough to lose opacity: the answer depends on the lowest alpha,
    // with no tolerance.
    const Case cases[] = {
        {"opaque", {10, 20, 30, 255, 40, 50, 60, 255}, true},
        {"one pixel short of opaque", {10, 20, 30, 255, 40, 50, 60, 254}, false},
        {"transparent", {0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> texture(Texture2D::create(Image{2, 1, c.pixels}));
        // Holds for the opaque case too, so false before the upload means not known yet, not that
        // a translucent pixel was found.
        EXPECT_FALSE(texture->isOpaque()) << "unknown until the pixels are looked at, on upload";
        DrawList list;
        addQuad(list, {0, 0, 2, 1}, {255, 255, 255, 255}, texture.get());
        draw(list);
        EXPECT_EQ(texture->isOpaque(), c.opaque);
    }
    // A page takes pictures of any kind, even when it holds only opaque ones.
    RefPtr<Texture2D> page(Texture2D::createPage(8, 8));
    // Uses the pixels that counted as opaque above, so the false answers below come from the page
    // and not from the picture.
    RefPtr<Texture2D> picture(Texture2D::createInPage(page.get(), Image{2, 1, cases[0].pixels}, 1));
    DrawList list;
    addQuad(list, {0, 0, 2, 1}, {255, 255, 255, 255}, picture.get());
    draw(list);
    EXPECT_FALSE(page->isOpaque());
    EXPECT_FALSE(picture->isOpaque());
}

TEST_F(RendererTest, ABackdropOfOneOpaqueColourOverTheWholeAreaIsDrawnAsTheClear) {
    const Color4B kGreen{0, 255, 0, 255};
    const Color4B kWhite{255, 255, 255, 255};
    // Corners bottom-left, bottom-right, top-right, top-left of the 100 x 100 area.
    const auto corners = [](Rect box, Color4B colour, Color4B topRight) {
        const auto at = [](float x, float y, Color4B c) { return Vertex{x, y, c.r, c.g, c.b, c.a}; };
        return std::vector<Vertex>{
            at(box.getMinX(), box.getMinY(), colour), at(box.getMaxX(), box.getMinY(), colour),
            at(box.getMaxX(), box.getMaxY(), topRight), at(box.getMinX(), box.getMaxY(), colour)};
    };
    // Two triangles that share the diagonal from bottom left to top right and together cover the
    // box.
    const std::vector<uint16_t> tiled = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        BlendMode blend;
        bool withMore;  // a green quad in the backdrop's command, after it
        // 0 means the clear took the backdrop's place; 1 means the command was drawn, either with
        // the backdrop or with only what follows it.
        unsigned drawCalls;
        Color4B middle, topMiddle;  // pixels (50, 50) and (50, 10) from the top
    };
    const Rect whole{0, 0, 100, 100};
    // The open triangles use all four corners yet miss the wedge at the top, so looking at the
    // corners alone is not enough to replace a backdrop. With two colours, pixel (50, 10) has its
    // centre at x 50.5 in the upper triangle, where the top right corner weighs 0.505: blue is 255
    // * 0.505, about 129, and red about 126.
    const Case cases[] = {
        {"the backdrop alone", corners(whole, kRed, kRed), tiled, BlendMode::Premultiplied, false, 0, kRed,
         kRed},
        {"straight alpha, opaque", corners(whole, kRed, kRed), tiled, BlendMode::Alpha, false, 0, kRed, kRed},
        {"larger than the area", corners({-10, -10, 120, 120}, kRed, kRed), tiled, BlendMode::Premultiplied,
         false, 0, kRed, kRed},
        {"more in its command", corners(whole, kRed, kRed), tiled, BlendMode::Premultiplied, true, 1, kGreen,
         kRed},
        {"translucent: blended over the clear",
         corners(whole, {128, 0, 0, 128}, {128, 0, 0, 128}),
         tiled,
         BlendMode::Premultiplied,
         false,
         1,
         {255, 127, 127, 255},
         {255, 127, 127, 255}},
        {"additive", corners(whole, kRed, kRed), tiled, BlendMode::Additive, false, 1, kWhite, kWhite},
        {"short of the top", corners({0, 0, 100, 85}, kRed, kRed), tiled, BlendMode::Premultiplied, false, 1,
         kRed, kWhite},
        {"two triangles that leave the top open",
         corners(whole, kRed, kRed),
         {0, 1, 2, 0, 1, 3},
         BlendMode::Premultiplied,
         false,
         1,
         kRed,
         kWhite},
        {"corners of two colours",
         corners(whole, kRed, {0, 0, 255, 255}),
         tiled,
         BlendMode::Premultiplied,
         false,
         1,
         {128, 0, 128, 255},
         {126, 0, 129, 255}},
    };
    // Set once for all cases: later ones still expect white where nothing covers, so drawing a red
    // backdrop as the clear must not change the renderer's own clear colour for the next frame.
    renderer_->setClearColor(Color4F::white());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.addTriangles(nullptr, nullptr, c.blend, c.vertices.data(), c.vertices.size(), c.indices.data(),
                          c.indices.size());
        // Shares the backdrop's missing texture, default shader and blend, so it joins the same
        // command; the renderer then has to leave out only the first quad's triangles.
        if (c.withMore) addQuad(list, {40, 40, 20, 20}, kGreen, nullptr, nullptr, c.blend);
        ASSERT_EQ(list.commands().size(), 1u);
        const Image image = draw(list);
        EXPECT_EQ(renderer_->drawCallCount(), c.drawCalls);
        EXPECT_TRUE(pixelNear(image, 50, 50, c.middle, 3));
        EXPECT_TRUE(pixelNear(image, 50, 10, c.topMiddle, 3));
        if (c.drawCalls == 0) {
            // No tolerance and the two far corners: a clear must give the exact colour right up to
            // the edges.
            EXPECT_TRUE(pixelNear(image, 0, 0, kRed, 0));
            EXPECT_TRUE(pixelNear(image, 99, 99, kRed, 0)) << "every pixel, to the last";
        }
    }

    // A picture's backdrop is drawn, as are the quads after it.
    RefPtr<Texture2D> texture(fixtureTexture("fourColors.png"));
    DrawList list;
    // Opaque white corners over the whole area would qualify by colour and shape; only the texture
    // rules this quad out, since its pixels differ from the vertex colour.
    addQuad(list, whole, {255, 255, 255, 255}, texture.get());
    addQuad(list, {40, 40, 20, 20}, kGreen);
    draw(list);
    EXPECT_EQ(renderer_->drawCallCount(), 2u);
}

TEST_F(RendererTest, AListPastSixteenBitIndicesDrawsEveryQuadInItsPlace) {
    // One 1-point quad per pixel of a 200 x 100 target: 80,000 vertices in two commands.
    const int width = 200, height = 100;
    DrawList list;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Gives each quad a colour of its own: x reaches 199 and y * 2 reaches 198, so both
            // fit a byte without wrapping, and a quad in the wrong place shows.
            addQuad(list, {float(x), float(y), 1, 1}, {uint8_t(x), uint8_t(y * 2), 255, 255});
        }
    }
    // 16-bit indices reach 65,536 vertices, fewer than the 80,000 here, so the list has to start a
    // second command although texture, shader and blend stay the same.
    ASSERT_EQ(list.commands().size(), 2u);
    const Image image = draw(list, {0, 0, float(width), float(height)}, width, height);
    EXPECT_EQ(renderer_->drawCallCount(), 2u);
    // Counts the misses to report one number instead of up to 20,000 failures. The comparison
    // allows no tolerance because neighbours across differ by just 1 in red, which the default
    // tolerance would let pass.
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows of the picture count from the top; design y from the bottom.
            if (!pixelNear(image, x, height - 1 - y, {uint8_t(x), uint8_t(y * 2), 255, 255}, 0)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace stage
