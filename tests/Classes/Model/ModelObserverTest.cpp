#include <string>
#include <vector>

#include "Model/ModelObserver.h"
#include "tests/Classes/Model/ModelFixture.h"

namespace {

/// Writes what it hears as "c<command>" and "e<event>", so a test can compare the order.
class OrderObserver : public ModelObserver {
public:
    void onCommand(int command, const Payload&) override { heard.push_back("c" + std::to_string(command)); }
    void onUIEvent(int event, const Payload&) override { heard.push_back("e" + std::to_string(event)); }
    std::vector<std::string> heard;
};

class ModelObserverTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ModelObserver::install(&observer_);
    }
    void TearDown() override {
        ModelObserver::install(nullptr);
        ModelFixture::TearDown();
    }
    OrderObserver observer_;
};

TEST_F(ModelObserverTest, HearsEveryCommandBeforeTheEventsItCauses) {
    // Two Os: the first hard-drops into a bottom row that it completes, so the board's own row
    // event is heard in its place.
    setUpGame({3, 3, 3, 3, 3});
    layBoard(grid(), {"XXXX..XXXX"});
    world().gameStep(GameCommand::NEXT_BRICK);
    action(GameAction::HARD_DROP);
    const std::vector<std::string> expected = {
        "c1", "e1000", "c2",    "e1008", "e1001",  // set-up and start
        "c3", "e1004", "e1003",                    // the first piece
        "c4", "e1003", "e1009", "e1010",           // the drop, the lock and the full row
    };
    EXPECT_EQ(observer_.heard, expected);
    // The screens got the same events.
    EXPECT_EQ(screen_.ids(), (std::vector<int>{1000, 1008, 1001, 1004, 1003, 1003, 1009, 1010}));
}

TEST_F(ModelObserverTest, TheGamesOwnFallsAreCommandsToo) {
    startGame({5, 5, 5, 5});
    observer_.heard.clear();
    // The first fall comes about a second after the spawn.
    stepFrames(61);
    EXPECT_EQ(observer_.heard, (std::vector<std::string>{"c4", "e1003"}));
}

}  // namespace
