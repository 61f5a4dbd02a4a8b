#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Model/GenerateBrick.h"
#include "Stage/core/Engine.h"

namespace {

std::vector<int> deal(GenerateBrick& generator, int count) {
    std::vector<int> kinds;
    for (int i = 0; i < count; ++i) kinds.push_back(static_cast<int>(generator.nextBrick()));
    return kinds;
}

bool isPermutationOfAllKinds(std::vector<int> group) {
    std::sort(group.begin(), group.end());
    return group == std::vector<int>{0, 1, 2, 3, 4, 5, 6};
}

// Generators seeded from a fixed engine seed, so a failure repeats.
class GenerateBrickTest : public ::testing::Test {
protected:
    void TearDown() override { stage::Engine::instance().random().unseed(); }
    static void seedEngine(uint32_t seed) { stage::Engine::instance().random().seed(seed); }
};

TEST_F(GenerateBrickTest, FirstBagDealsSixDistinctKindsThenEveryBagAllSeven) {
    for (const uint32_t seed : {1u, 2u, 77u, 4096u}) {
        seedEngine(seed);
        GenerateBrick generator;
        const std::vector<int> first = deal(generator, 6);
        EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 6u) << "seed " << seed;
        for (int bag = 0; bag < 50; ++bag) {
            EXPECT_TRUE(isPermutationOfAllKinds(deal(generator, 7))) << "seed " << seed << ", bag " << bag;
        }
    }
}

TEST_F(GenerateBrickTest, SameEngineSeedDealsTheSameKinds) {
    seedEngine(2024);
    GenerateBrick first;
    seedEngine(2024);
    GenerateBrick second;
    EXPECT_EQ(deal(first, 100), deal(second, 100));
}

// A replay of a game dealt in a browser is dealt again on the desktop: the kinds of a seed are
// the same whatever standard library the program was built with. The 21 kinds of seed 2024, as
// GCC's std::uniform_int_distribution dealt them.
TEST_F(GenerateBrickTest, ASeedDealsTheSameKindsWithEveryStandardLibrary) {
    seedEngine(2024);
    GenerateBrick generator;
    EXPECT_EQ(deal(generator, 21), (std::vector<int>{3, 0, 2, 1, 6, 4, 5, 2, 3, 0, 1, 6, 4, 2, 6, 4, 3, 5, 1, 0, 4}));
}

TEST_F(GenerateBrickTest, ForcedKindsComeFirstAndTheBagKeepsItsPlace) {
    seedEngine(99);
    GenerateBrick plain;
    seedEngine(99);
    GenerateBrick forced;
    const std::vector<int> head = deal(plain, 3);
    EXPECT_EQ(deal(forced, 3), head);

    ASSERT_TRUE(forced.setForcedKinds({5, 5, 0}));
    EXPECT_EQ(forced.forcedKindsLeft(), 3u);
    EXPECT_EQ(deal(forced, 3), (std::vector<int>{5, 5, 0}));
    EXPECT_EQ(forced.forcedKindsLeft(), 0u);
    EXPECT_EQ(deal(forced, 40), deal(plain, 40));
}

TEST_F(GenerateBrickTest, NewForcedListReplacesTheKindsNotDealtYet) {
    GenerateBrick generator;
    ASSERT_TRUE(generator.setForcedKinds({1, 2, 3}));
    EXPECT_EQ(static_cast<int>(generator.nextBrick()), 1);
    ASSERT_TRUE(generator.setForcedKinds({6}));
    EXPECT_EQ(static_cast<int>(generator.nextBrick()), 6);
    EXPECT_EQ(generator.forcedKindsLeft(), 0u);
}

TEST_F(GenerateBrickTest, ForcedListWithAValueThatIsNoKindIsRefusedWhole) {
    seedEngine(5);
    GenerateBrick plain;
    seedEngine(5);
    GenerateBrick generator;
    ASSERT_TRUE(generator.setForcedKinds({4}));
    for (const std::vector<int>& bad :
         {std::vector<int>{1, 7}, std::vector<int>{-1}, std::vector<int>{1000}}) {
        EXPECT_FALSE(generator.setForcedKinds(bad));
        EXPECT_EQ(generator.forcedKindsLeft(), 1u) << "the earlier list stays";
    }
    EXPECT_EQ(static_cast<int>(generator.nextBrick()), 4);
    EXPECT_EQ(deal(generator, 20), deal(plain, 20));
}

TEST_F(GenerateBrickTest, RestartDealsAsANewGeneratorDoes) {
    seedEngine(31);
    GenerateBrick fresh;
    const std::vector<int> firstDeal = deal(fresh, 30);
    GenerateBrick used;
    deal(used, 11);
    ASSERT_TRUE(used.setForcedKinds({3, 3}));
    seedEngine(31);
    used.restart();
    EXPECT_EQ(used.forcedKindsLeft(), 0u);
    EXPECT_EQ(deal(used, 30), firstDeal) << "a fresh first bag of six, then the same bags";
}

TEST_F(GenerateBrickTest, GameUsesOneGenerator) {
    EXPECT_EQ(GenerateBrick::getInstance(), GenerateBrick::getInstance());
}

}  // namespace
