/*
 * Checks the size, colour and opacity a colour layer takes at creation, then the pixels it fills
 * once visited and rendered over black.
 */
#include <gtest/gtest.h>

#include "Stage/core/Engine.h"
#include "Stage/scene/LayerColor.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

using LayerColorTest = RenderFixture;

TEST_F(LayerColorTest, ALayerWithoutASizeCoversTheVisibleArea) {
    RefPtr<LayerColor> layer(LayerColor::create(Color4B(10, 20, 30, 40)));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getContentSize(), Engine::instance().view().getVisibleSize());
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 40) << "the colour's alpha is the layer's opacity";
}

TEST_F(LayerColorTest, TheFillFollowsColourAndOpacity) {
    struct Case {
        const char* name;
        Color4B color;
        uint8_t opacityAfter;  // set after creation
        Color4B expected;      // over black
    };
    // The second case sets the opacity the colour already had: 255 * 128/255 gives 128. Were the
    // opacity multiplied with the colour's alpha instead of replacing it, blue would come out near
    // 64.
    const Case cases[] = {
        {"opaque", {0, 0, 255, 255}, 255, {0, 0, 255, 255}},
        {"half-transparent colour", {0, 0, 255, 128}, 128, {0, 0, 128, 255}},
        {"faded later", {255, 255, 255, 255}, 64, {64, 64, 64, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<LayerColor> layer(LayerColor::create(c.color, 50, 30));
        layer->setPosition(10, 10);
        layer->setOpacity(c.opacityAfter);
        DrawList list;
        layer->visit(list, AffineTransform::identity());
        const Image image = draw(list);
        // Covers x 10..59 and design y 10..39, that is rows 60..89 from the top.
        EXPECT_TRUE(pixelNear(image, 10, 89, c.expected));
        // This pixel and the one before are opposite corners of the rectangle; the next two lie
        // one pixel beyond its right and top edges and must stay black.
        EXPECT_TRUE(pixelNear(image, 59, 60, c.expected));
        EXPECT_TRUE(pixelNear(image, 60, 75, {0, 0, 0, 255}));
        EXPECT_TRUE(pixelNear(image, 30, 59, {0, 0, 0, 255}));
    }
}

TEST_F(LayerColorTest, ATransparentLayerAppendsNothing) {
    // Created without a colour, the layer is fully transparent, and the visit must add no command
    // rather than an invisible quad.
    RefPtr<LayerColor> layer(LayerColor::create());
    DrawList list;
    layer->visit(list, AffineTransform::identity());
    EXPECT_TRUE(list.commands().empty());
}

}  // namespace
}  // namespace stage
