/*
 * Checks the text a counting action writes to a label, frame by frame. The set-up puts a label on
 * a running scene; each test then starts an action on it and compares the strings collected after
 * single frame steps with a full expected list, so timing and rounding are checked together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/View/LabelTimeCounter.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Text.h"
#include "tests/Resources/ResourceFixture.h"

namespace {

class LabelTimeCounterTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = stage::Scene::create();
        stage::Engine::instance().runWithScene(scene);
        label = stage::Text::create("0", "res/Font/Roboto-Regular.ttf", 20);
        // A fatal failure here makes GoogleTest skip the test body, so no test dereferences a null
        // label.
        ASSERT_NE(label, nullptr);
        scene->addChild(label);
    }

    /// What the label shows after each of `frames` frames.
    std::vector<std::string> shown(int frames) {
        std::vector<std::string> texts;
        for (int i = 0; i < frames; ++i) {
            backend->stepFrames(1);
            texts.push_back(label->getString());
        }
        return texts;
    }

    stage::Scene* scene = nullptr;
    stage::Text* label = nullptr;
};

TEST_F(LabelTimeCounterTest, CountsFromTheStartToTheEndInTheGivenTime) {
    label->runAction(LabelTimeCounter::create(0.1f, 600, 0));
    // Six 1/60 s frames: the first shows the start, each later one a sixth more, the last the end.
    EXPECT_EQ(shown(7), (std::vector<std::string>{"0", "100", "200", "300", "400", "500", "600"}));
    EXPECT_EQ(shown(2), (std::vector<std::string>{"600", "600"}));
}

TEST_F(LabelTimeCounterTest, TruncatesTowardsZeroAndCountsDownAsWell) {
    // From -10 to 0, one third of the way is -6.67, expected as "-6"; rounding down would give
    // "-7".
    struct Case {
        int32_t start, end;
        std::vector<std::string> texts;
    };
    // 0.05 s is three frames after the start: progress 1/3, 2/3, 1.
    const Case cases[] = {
        {0, 10, {"0", "3", "6", "10"}}, {10, 0, {"10", "6", "3", "0"}}, {-10, 0, {"-10", "-6", "-3", "0"}}};
    // The cases share one label, so each action must reach its end within its four frames before
    // the next starts.
    for (const Case& c : cases) {
        label->runAction(LabelTimeCounter::create(0.05f, c.end, c.start));
        EXPECT_EQ(shown(4), c.texts) << c.start << " to " << c.end;
    }
}

TEST_F(LabelTimeCounterTest, PutsItsTextsAroundTheNumber) {
    // With a duration of zero, the first frame already shows the end, 42, and not the start, 7.
    LabelTimeCounter* counter = LabelTimeCounter::create(0, 42, 7);
    counter->setBeforeText("x");
    counter->setAfterText(" pts");
    label->runAction(counter);
    EXPECT_EQ(shown(1), (std::vector<std::string>{"x42 pts"}));
}

}  // namespace
