#include <gtest/gtest.h>

#include "Engine/Message/GameMessage.h"
#include "Framework/Message/HandlerMessage.h"
#include "Framework/Message/Subject.h"
#include "tests/Classes/Model/ModelFixture.h"

namespace {

/// The sink behind the real queue, between the real game model and the screen manager, whose
/// main screen records what reaches it.
class GameMessageTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        g_handlerMsg = HandlerMessage::create(GameMessage::create());
        setUpGame({5, 0, 3, 2});  // T, I, O, L
        screen_.events.clear();
    }
    void TearDown() override {
        g_handlerMsg.reset();
        g_observers.reset();
        ModelFixture::TearDown();
    }
    /// One frame of the queue, as the game's frame update runs it.
    static void deliver() { g_handlerMsg->update(1.0f / 60.0f); }
};

TEST_F(GameMessageTest, IdsBelow1000GoToTheModelAndTheOthersToTheMainScreen) {
    // 999 is the model's, which ignores it: nothing reaches the screens.
    g_handlerMsg->addMessage(999, intPayload(5));
    deliver();
    EXPECT_TRUE(screen_.events.empty());
    EXPECT_EQ(brick().id, -1);

    // 1000 and above go to the main screen unchanged.
    g_handlerMsg->addMessage(1000, intPayload(7));
    deliver();
    ASSERT_EQ(screen_.events.size(), 1u);
    EXPECT_EQ(screen_.events[0].id, 1000);
    EXPECT_EQ(screen_.events[0].values, std::vector<int64_t>{7});

    // 3 is the model's one message: the next piece spawns and the model reports it.
    screen_.events.clear();
    g_handlerMsg->addMessage(GameCommand::NEXT_BRICK);
    deliver();
    EXPECT_EQ(Utility::getCoordinates(brick().id).row, 1) << "a piece entered the board";
    EXPECT_GT(screen_.count(UIEvent::QUEUE_CHANGED), 0);
}

TEST_F(GameMessageTest, ASinkRegisteredUnderEvent2RoutesWhatAQueueWithoutAReceiverPublishes) {
    g_observers = Subject::create();
    g_observers->addObserver(2, GameMessage::create());
    g_handlerMsg = HandlerMessage::create();
    int32_t values[] = {4, 5, 6};
    g_handlerMsg->addMessage(1500, borrowedArray(values));
    deliver();
    ASSERT_EQ(screen_.events.size(), 1u);
    EXPECT_EQ(screen_.events[0].id, 1500);
    EXPECT_EQ(screen_.events[0].values, (std::vector<int64_t>{4, 5, 6}));
}

TEST_F(GameMessageTest, MessagesForADestinationThatIsGoneAreDropped) {
    g_layerMgr.reset();
    g_handlerMsg->addImmediateMessage(1003);
    deliver();
    g_logic.reset();
    g_handlerMsg->addImmediateMessage(GameCommand::NEXT_BRICK);
    deliver();
    EXPECT_TRUE(screen_.events.empty());
}

}  // namespace
