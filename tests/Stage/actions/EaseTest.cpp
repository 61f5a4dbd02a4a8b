/*
 * Checks the ease curves in two ways: as plain functions of time, and as actions driven frame by
 * frame on the fixture's node. An ease wraps an inner action and bends the progress passed to it,
 * leaving the duration alone. The last test covers reversal, which depends on the inner action
 * being reversible.
 */
#include "ActionTestFixture.h"
#include "Stage/actions/EaseBackIn.h"
#include "Stage/actions/EaseBackOut.h"
#include "Stage/actions/EaseIn.h"
#include "Stage/actions/EaseInOut.h"
#include "Stage/actions/EaseOut.h"
#include "Stage/actions/MoveBy.h"
#include "Stage/actions/MoveTo.h"
#include "Stage/actions/ScaleTo.h"

namespace stage {
namespace {

TEST_F(ActionTest, EaseCurvesAtChosenTimes) {
    struct Case {
        const char* what;
        ActionEase* ease;
        float t;
        float expected;
    };
    auto inner = [] { return MoveBy::create(1, Vec2(1, 0)); };
    // The rate eases are powers: ease in gives 0.5^3 = 0.125, and ease out uses 1/rate, so rate
    // 0.2 gives 0.5^5 = 0.03125. Ease in-out joins two halves: 0.5 * (2 * 0.25)^2 = 0.125,
    // mirrored to 0.875 at 0.75. Back out mirrors back in: 1 - (-0.0876975) = 1.0876975.
    const Case cases[] = {
        {"back in, start", EaseBackIn::create(inner()), 0.0f, 0.0f},
        {"back in dips below 0", EaseBackIn::create(inner()), 0.5f, -0.0876975f},
        {"back in, deepest near t=0.42", EaseBackIn::create(inner()), 0.42f, -0.1000040f},
        {"back in, end", EaseBackIn::create(inner()), 1.0f, 1.0f},
        {"back out overshoots above 1", EaseBackOut::create(inner()), 0.5f, 1.0876975f},
        {"back out, end", EaseBackOut::create(inner()), 1.0f, 1.0f},
        {"back out, start", EaseBackOut::create(inner()), 0.0f, 0.0f},
        {"ease in, rate 2", EaseIn::create(inner(), 2), 0.5f, 0.25f},
        {"ease in, rate 3", EaseIn::create(inner(), 3), 0.5f, 0.125f},
        {"ease out, rate 2", EaseOut::create(inner(), 2), 0.25f, 0.5f},
        {"ease out, rate 0.2 is slow at first", EaseOut::create(inner(), 0.2f), 0.5f, 0.03125f},
        {"ease in-out, rate 2, first quarter", EaseInOut::create(inner(), 2), 0.25f, 0.125f},
        {"ease in-out, middle", EaseInOut::create(inner(), 2), 0.5f, 0.5f},
        {"ease in-out, third quarter", EaseInOut::create(inner(), 2), 0.75f, 0.875f},
        {"ease in-out, end", EaseInOut::create(inner(), 3), 1.0f, 1.0f},
        {"rate eases hold their input within 0..1", EaseIn::create(inner(), 2), 1.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(c.ease->getDuration(), 1.0f) << "an ease lasts as long as its action";
    }
}

TEST_F(ActionTest, EasedActionOnANodeOvershootsAndSettles) {
    node->setScale(0);
    // The first frame starts the action with no time elapsed, so six frames amount to 0.5 s and a
    // one-second action needs eleven.
    node->runAction(EaseBackOut::create(ScaleTo::create(1, 1)));
    stepFrames(6);  // half way
    EXPECT_NEAR(node->getScale(), 1.0876975f, 1e-4f) << "the press zoom and the popups rely on the overshoot";
    stepFrames(5);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);

    node->setPosition(0, 0);
    node->runAction(EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 2));
    stepFrames(6);
    // Half the time squared is a quarter of the way: 0.5^2 * 100 = 25.
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
    stepFrames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, BackEasesReverseIntoEachOther) {
    RefPtr<EaseBackIn> in(EaseBackIn::create(MoveBy::create(1, Vec2(10, 0))));
    auto* out = dynamic_cast<EaseBackOut*>(in->reverse());
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(out->ease(0.5f), 1.0876975f, 1e-4f);
    EXPECT_EQ(EaseBackOut::create(MoveTo::create(1, Vec2()))->reverse(), nullptr)
        << "nothing to reverse when the inner action has no reverse";
}

}  // namespace
}  // namespace stage
