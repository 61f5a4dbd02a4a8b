#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Stage/render/RenderTarget.h"
#include "Stage/scene/CachedLayer.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Sprite.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

/// The largest difference of any channel between two pictures of one size.
int largestDifference(const Image& a, const Image& b) {
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns int. The loop therefore still runs after a mismatch and stops at
    // the shorter picture.
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    int largest = 0;
    for (size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i)
        largest = std::max(largest, std::abs(a.pixels[i] - b.pixels[i]));
    return largest;
}

/// A scene over an opaque backdrop: a cache holding see-through pictures, a turned and scaled
/// one among them, a half-transparent colour and lines, all inside its box; a colour over part of
/// the cache after it.
class CachedLayerTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        root_ = Node::create();
        root_->addChild(LayerColor::create(Color4B(30, 60, 90, 255), kSize, kSize));
        cache_ = CachedLayer::create(Rect(0, 0, 70, 60));
        cache_->setPosition(10, 20);
        root_->addChild(cache_);
        Texture2D* badge = fixtureTexture("badge.png");
        ASSERT_NE(badge, nullptr);
        Sprite* upright = Sprite::createWithTexture(badge);
        upright->setPosition(26, 30);
        cache_->addChild(upright);
        Sprite* turned = Sprite::createWithTexture(badge);
        turned->setPosition(45, 35);
        turned->setRotation(30);
        turned->setScale(0.7f);
        turned->setOpacity(180);
        cache_->addChild(turned);
        tint_ = LayerColor::create(Color4B(255, 255, 0, 100), 30, 20);
        tint_->setPosition(35, 5);
        cache_->addChild(tint_);
        DrawNode* lines = DrawNode::create(2);
        lines->drawLine({5, 55}, {65, 50}, Color4F(1, 1, 1, 0.7f));
        lines->drawLine({60, 5}, {60, 58}, Color4F(1, 0, 0, 1));
        cache_->addChild(lines);
        LayerColor* over = LayerColor::create(Color4B(0, 200, 0, 120), 40, 30);
        over->setPosition(50, 60);
        root_->addChild(over);
    }

    /// The frame of `root_` with `area` on the whole 100 x 100 target, through the cache or not.
    Image frame(const Rect& area, bool throughCache = true) {
        // The list is reused, so the last frame's commands and passes have to go first.
        list_.clear();
        list_.setTargetPixels(area, kSize, kSize);
        // One scale serves both axes, so `area` has to be square. An area 50 wide on the 100 pixel
        // target gives 0.5 points per pixel, one 200 wide gives 2.
        list_.setPointsPerPixel(area.size.width / kSize);
        list_.setDrawsCachesThrough(!throughCache);
        root_->visit(list_, AffineTransform::identity());
        return draw(list_, area);
    }

    // Holds the tree for the whole test. The plain pointers below stay valid only because their
    // nodes are in it.
    RefPtr<Node> root_;
    CachedLayer* cache_ = nullptr;
    LayerColor* tint_ = nullptr;
    DrawList list_;
};

// Each case takes three frames in a fixed order: direct, through a cache that has to draw its
// picture, and through the cache with the picture ready.
TEST_F(CachedLayerTest, ShowsThePixelsOfItsSubtreeDrawnDirectly) {
    struct Case {
        const char* what;
        Vec2 position;
        Rect area;  // design points on the 100 x 100 target
    };
    // Every case differs from the one before in pixel scale or in the fraction of a pixel the
    // cache sits at, so its picture has to be drawn again. A new case that changed neither would
    // fail the check for offscreen draw calls.
    const Case cases[] = {
        {"one point per pixel", {10, 20}, {0, 0, 100, 100}},
        {"between pixels", {10.4f, 19.7f}, {0, 0, 100, 100}},
        {"two pixels per point, the area not at the origin", {10, 20}, {5, 10, 50, 50}},
        {"half a pixel per point", {10.3f, 20}, {0, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache_->setPosition(c.position);
        const Image direct = frame(c.area, false);
        EXPECT_TRUE(list_.passes().empty()) << "drawn through, the subtree is in the list itself";
        const Image cached = frame(c.area);
        EXPECT_GT(renderer_->offscreenDrawCallCount(), 0u) << "the pass drew the subtree";
        // Blending into a picture first and then blending that picture can round differently from
        // blending straight onto the target, hence the small tolerance.
        EXPECT_LE(largestDifference(direct, cached), 2) << "the cache composes as its content would";
        // From the picture alone now: the same pixels again, the whole subtree one draw call.
        const Image again = frame(c.area);
        EXPECT_TRUE(list_.passes().empty());
        EXPECT_EQ(renderer_->offscreenDrawCallCount(), 0u);
        // No tolerance here: both frames compose the same finished picture in the same way.
        EXPECT_EQ(again.pixels, cached.pixels);
    }
}

TEST_F(CachedLayerTest, AChangeShowsAfterMarkDirtyAndNotBefore) {
    const Rect area(0, 0, kSize, kSize);
    const Image first = frame(area);
    ASSERT_FALSE(cache_->isDirty());
    // The call count of a frame that only composes the finished picture, taken as the mark to
    // compare the unmarked change with.
    const unsigned cleanCalls = [&] {
        frame(area);
        return renderer_->drawCallCount();
    }();

    // Changes a child only. The cache does not notice this by itself; whoever changes the subtree
    // has to call `markDirty()`.
    tint_->setColor(Color3B(0, 0, 255));
    const Image unmarked = frame(area);
    EXPECT_EQ(unmarked.pixels, first.pixels) << "a clean cache is not drawn again";
    EXPECT_EQ(renderer_->drawCallCount(), cleanCalls);

    cache_->markDirty();
    EXPECT_TRUE(cache_->isDirty());
    const Image marked = frame(area);
    EXPECT_FALSE(cache_->isDirty());
    // Yellow to blue at alpha 100 moves a channel by about 255 * 100 / 255 = 100 where nothing
    // lies over the tint, well above the limit of 50 and far from rounding noise.
    EXPECT_GT(largestDifference(marked, first), 50) << "the marked change shows on the next frame";
    EXPECT_LE(largestDifference(marked, frame(area, false)), 2);
}

// A change marked by its region redraws that region only: what changed inside it shows as the
// whole redraw would show it, what changed outside it does not, and regions marked before one
// frame add up. Before the first picture, or after a whole mark, the whole is drawn.
TEST_F(CachedLayerTest, AMarkedRegionIsAllThatIsDrawnAgain) {
    const Rect area(0, 0, kSize, kSize);
    // The tint lies at (35, 5) to (65, 25) in the cache's space.
    const Rect aroundTint(30, 0, 40, 30), elsewhere(0, 40, 20, 10);
    cache_->markDirty(aroundTint);
    frame(area);
    ASSERT_EQ(list_.passes().size(), 1u);
    EXPECT_EQ(list_.passes()[0].region.width, 0) << "nothing drawn yet: the whole";
    frame(area);

    struct Case {
        const char* what;
        Color3B tint;
        std::vector<Rect> marked;
        bool showsAsDirect;
    };
    const Case cases[] = {
        {"the tint's region", {0, 0, 255}, {aroundTint}, true},
        {"another region: the old tint stays", {255, 0, 0}, {elsewhere}, false},
        {"both regions, one frame", {0, 255, 0}, {elsewhere, aroundTint}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tint_->setColor(c.tint);
        for (const Rect& region : c.marked) cache_->markDirty(region);
        const Image cached = frame(area);
        ASSERT_EQ(list_.passes().size(), 1u);
        const PixelBox region = list_.passes()[0].region;
        EXPECT_GT(region.width, 0);
        EXPECT_LT(region.width * region.height, 70 * 60) << "a part of the picture";
        EXPECT_EQ(largestDifference(cached, frame(area, false)) <= 2, c.showsAsDirect);
    }
    cache_->markDirty(elsewhere);
    cache_->markDirty();
    frame(area);
    EXPECT_EQ(list_.passes()[0].region.width, 0) << "a whole mark covers the regions";
}

TEST_F(CachedLayerTest, RedrawsByItselfWhenItsPixelsChangeShapeButNotWhenItMovesByWholePixels) {
    const Rect area(0, 0, kSize, kSize);
    // Draws the picture once, so that the first case starts from a clean cache and can expect no
    // pass.
    frame(area);
    struct Case {
        const char* what;
        Vec2 position;
        Size size;
        Rect area;
        bool redraws;
    };
    // The cases build on each other, so their order matters. (10, 20) to (13, 25) keeps the
    // fraction of a pixel, while 13.5 shifts it by half. At the new scale of two pixels per point,
    // 13.5 points fall on pixel 27, so scale and fraction both change. The last case repeats the
    // one before it and expects no pass, although a direct frame was drawn in between.
    const Case cases[] = {
        {"moved by whole pixels", {13, 25}, {70, 60}, area, false},
        {"moved by part of a pixel", {13.5f, 25}, {70, 60}, area, true},
        {"resized", {13.5f, 25}, {80, 64}, area, true},
        {"a new pixel scale", {13.5f, 25}, {80, 64}, {0, 0, 50, 50}, true},
        {"nothing changed", {13.5f, 25}, {80, 64}, {0, 0, 50, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache_->setPosition(c.position);
        cache_->setContentSize(c.size);
        const Image cached = frame(c.area);
        // Read before the direct frame on the next line fills `list_` anew.
        EXPECT_EQ(list_.passes().size(), c.redraws ? 1u : 0u);
        EXPECT_LE(largestDifference(cached, frame(c.area, false)), 2);
    }
}

// Visiting only asks for the picture; drawing the list settles it, and only for the version that
// the list was built with. If the visit itself cleared the dirty state, a list that is thrown away
// would lose the redraw.
TEST_F(CachedLayerTest, OnlyTheRendererMarksThePictureDrawn) {
    // Frames built and never drawn, as a headless run without rendering makes them.
    for (int i = 0; i < 3; ++i) {
        // Without this the passes of earlier rounds would add up and the count of one would not
        // hold.
        list_.clear();
        list_.setTargetPixels({0, 0, kSize, kSize}, kSize, kSize);
        root_->visit(list_, AffineTransform::identity());
        EXPECT_EQ(list_.passes().size(), 1u) << "the picture is still due on frame " << i;
    }
    EXPECT_TRUE(cache_->isDirty());
    ASSERT_EQ(list_.passes().size(), 1u);
    const RenderTarget* target = list_.passes()[0].target;
    EXPECT_FALSE(target->texture()->isUploaded()) << "nothing on the GPU before a draw";

    // A list built, then marked dirty before it is drawn, shows the old version: still due.
    cache_->markDirty();
    draw(list_);
    EXPECT_TRUE(target->texture()->isUploaded());
    EXPECT_TRUE(cache_->isDirty());
    frame({0, 0, kSize, kSize});
    EXPECT_EQ(list_.passes().size(), 1u) << "the version drawn was not the one wanted";
    EXPECT_FALSE(cache_->isDirty());
}

TEST_F(CachedLayerTest, AnOpaqueCacheReplacesWhatLiesUnderItWithTheSamePixels) {
    // The promise kept: an opaque backdrop under the rest of the subtree covers the whole box.
    LayerColor* backdrop = LayerColor::create(Color4B(200, 120, 40, 255), 70, 60);
    cache_->addChild(backdrop, -1);
    // A promise by the caller that every pixel of the box is covered. The picture is then written
    // without blending, so a see-through pixel would replace what lies under it and not let it
    // show.
    cache_->setOpaque(true);
    const Rect area(0, 0, kSize, kSize);
    const Image direct = frame(area, false);
    const Image cached = frame(area);
    EXPECT_LE(largestDifference(direct, cached), 2);
    // One more frame with the picture already drawn, so the list searched below holds no pass for
    // the subtree.
    frame(area);
    const auto shown =
        std::find_if(list_.commands().begin(), list_.commands().end(),
                     [](const DrawCommand& command) { return command.blend == BlendMode::Opaque; });
    ASSERT_NE(shown, list_.commands().end()) << "the picture is written without blending";
    // Six indices are the two triangles of a single quad.
    EXPECT_EQ(shown->indexCount, 6u) << "one quad";
}

// A cache over an area away from its origin shows that area alone, drawn through or not, and an
// opaque one drawn again over its old picture (no clear first) shows the new content.
TEST_F(CachedLayerTest, AnAreaAwayFromTheOriginCutsWhatLiesOutsideIt) {
    root_ = Node::create();
    root_->addChild(LayerColor::create(Color4B(30, 60, 90, 255), kSize, kSize));
    cache_ = CachedLayer::create(Rect(20, 10, 40, 50));
    cache_->setOpaque(true);
    root_->addChild(cache_);
    // Reaches past the area on every side.
    LayerColor* content = LayerColor::create(Color4B(200, 0, 0, 255), 90, 90);
    content->setPosition(5, 5);
    cache_->addChild(content);
    const Rect area(0, 0, kSize, kSize);
    const auto expectCut = [&](const Image& image, const Color4B& inside) {
        // Rows count from the top: design y 10..60 are rows 40..89.
        EXPECT_TRUE(pixelNear(image, 20, 89, inside));
        EXPECT_TRUE(pixelNear(image, 59, 40, inside));
        for (const auto& [x, row] : {std::pair{19, 60}, {60, 60}, {40, 90}, {40, 39}, {10, 10}})
            EXPECT_TRUE(pixelNear(image, x, row, {30, 60, 90, 255})) << x << "," << row;
    };
    expectCut(frame(area, false), {200, 0, 0, 255});
    expectCut(frame(area), {200, 0, 0, 255});
    content->setColor(Color3B(0, 200, 0));
    cache_->markDirty();
    const Image redrawn = frame(area);
    EXPECT_EQ(list_.passes().size(), 1u);
    expectCut(redrawn, {0, 200, 0, 255});
}

TEST_F(CachedLayerTest, AHiddenOrEmptyCacheDrawsNothing) {
    cache_->setVisible(false);
    // No `clear()` is needed before this first visit: gtest makes a new fixture, and so an empty
    // list, for each test.
    list_.setTargetPixels({0, 0, kSize, kSize}, kSize, kSize);
    root_->visit(list_, AffineTransform::identity());
    EXPECT_TRUE(list_.passes().empty());
    cache_->setVisible(true);
    // A box without width has no pixels to keep, so the visible cache must not ask for a pass
    // either.
    cache_->setContentSize(Size(0, 40));
    list_.clear();
    root_->visit(list_, AffineTransform::identity());
    EXPECT_TRUE(list_.passes().empty());
    // Two colour layers but one command: with nothing drawn between them they share a batch.
    EXPECT_EQ(list_.commands().size(), 1u) << "the backdrop and the colour over it only";
}

}  // namespace
}  // namespace stage
