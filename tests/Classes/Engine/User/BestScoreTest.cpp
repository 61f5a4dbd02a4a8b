#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/User/BestScore.h"
#include "Stage/io/KeyValueStore.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

class BestScoreTest : public ::testing::Test {
protected:
    std::string storePath() const { return folder_.file("store.json"); }
    /// A store read afresh from the file, as after a restart.
    std::unique_ptr<stage::KeyValueStore> reopen() const {
        return std::make_unique<stage::KeyValueStore>(storePath());
    }

    TempFolder folder_;
};

TEST_F(BestScoreTest, OnlyRisesAndSurvivesARestart) {
    auto store = reopen();
    EXPECT_EQ(BestScore::load(*store), 0);
    // Each row: a finished game's score, whether it is a new best, the best after it.
    const struct {
        int64_t score;
        bool newBest;
        int64_t best;
    } games[] = {
        {0, false, 0},  // an empty game sets no record
        {1200, true, 1200},
        {800, false, 1200},
        {1200, false, 1200},                 // a tie is not a new best
        {5000000000LL, true, 5000000000LL},  // beyond 32 bits
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.score);
        EXPECT_EQ(BestScore::submit(*store, game.score), game.newBest);
        store = reopen();
        EXPECT_EQ(BestScore::load(*store), game.best);
    }
    // The value sits under its own key, as plain digits.
    EXPECT_EQ(store->getString(BestScore::STORE_KEY), "5000000000");
}

TEST_F(BestScoreTest, LeavesTheOtherKeysAlone) {
    auto store = reopen();
    store->setString("user_data_vantor", R"({"enableMusic":1})");
    BestScore::submit(*store, 300);
    store = reopen();
    EXPECT_EQ(store->getString("user_data_vantor"), R"({"enableMusic":1})");
}

TEST_F(BestScoreTest, AStoredValueThatIsNotAScoreCountsAsZero) {
    for (const char* bad : {"abc", "12x", "-40", " 7", "99999999999999999999999"}) {
        SCOPED_TRACE(bad);
        auto store = reopen();
        store->setString(BestScore::STORE_KEY, bad);
        LogCapture log;
        EXPECT_EQ(BestScore::load(*store), 0);
        EXPECT_EQ(log.countAt(stage::LogLevel::Error), 1);
        // The next real score replaces it.
        EXPECT_TRUE(BestScore::submit(*store, 10));
        EXPECT_EQ(BestScore::load(*reopen()), 10);
    }
}

}  // namespace
