/*
 * Renders two skeletons and one armature at a fixed moment and compares the pixels with a stored
 * picture. The poses depend on the virtual clock and on when each player joins the root between
 * the runUntil calls. The node tree is collected into a draw list, which the renderer paints into
 * an off-screen framebuffer that is then read back.
 */
#include <gtest/gtest.h>

#include "Stage/anim/ArmatureFactory.h"
#include "Stage/anim/SkeletonAnimation.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/headless/OffscreenContext.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/Renderer.h"
#include "tests/Stage/anim/AnimFixtures.h"
#include "tests/Stage/anim/AnimNodeFixture.h"
#include "tests/golden/GoldenImage.h"

namespace stage {
namespace {

class AnimScreenshotTest : public AnimNodeFixture {
protected:
    // The factory is a singleton, so data loaded here would carry over into later tests if it were
    // not cleared.
    void TearDown() override {
        ArmatureFactory::instance().clear();
        AnimNodeFixture::TearDown();
    }
};

// Both players mid-animation on a 160 x 120 design: the arm skeleton at twice its size half-way
// through "swing", a second arm in skin "2" tinted blue and half faded, and the armature "Mark"
// 1 s into "1".
TEST_F(AnimScreenshotTest, SkeletonsAndArmatureMidAnimationLookAsAuthored) {
    OffscreenContext* context = OffscreenContext::acquire();
    ASSERT_NE(context, nullptr) << "the off-screen GL context is needed";
    ASSERT_TRUE(context->bindFramebuffer(160, 120));
    // Built only once the context has a bound framebuffer, since GL calls need a current context.
    Renderer renderer;
    ASSERT_TRUE(renderer.isReady());
    renderer.setClearColor(Color4F(0.11f, 0.12f, 0.18f, 1.0f));

    ASSERT_NE(ArmatureFactory::instance().loadDragonBonesData(animFixture("mark_ske.json")), nullptr);
    ASSERT_NE(ArmatureFactory::instance().loadTextureAtlasData(animFixture("mark_tex.json")), nullptr);
    ArmatureDisplay* mark = ArmatureFactory::instance().buildArmatureDisplay("Mark");
    ASSERT_NE(mark, nullptr);
    mark->setPosition(100, 70);
    mark->play("1", 1);
    root->addChild(mark);

    // The armature starts half a second before the skeletons.
    runUntil(0.5f);

    SkeletonAnimation* big =
        SkeletonAnimation::createWithJsonFile(animFixture("arm.json"), animFixture("arm.atlas"), 2.0f);
    ASSERT_NE(big, nullptr);
    big->setPosition(20, 20);
    big->setAnimation(0, "swing", false);
    root->addChild(big);

    // No animation is set on this one; it differs by skin, tint and opacity.
    SkeletonAnimation* small =
        SkeletonAnimation::createWithJsonFile(animFixture("arm.json"), animFixture("arm.atlas"));
    ASSERT_NE(small, nullptr);
    small->setPosition(10, 105);
    small->setSkin("2");
    small->setColor(Color3B(120, 160, 255));
    small->setOpacity(160);
    root->addChild(small);

    // Counted from the test's start, not from the previous call, so this adds 0.5 s.
    runUntil(1.0f);

    DrawList list;
    root->visit(list, AffineTransform::identity());
    renderer.render(list, Rect(0, 0, 160, 120), 160, 120);
    EXPECT_TRUE(matchesGolden(context->readPixels(), "anim_mid_animation.png"));
}

}  // namespace
}  // namespace stage
