/*
 * Drives a message queue by hand, one fixed time step per update, and records what reaches the
 * receiver and when. The queue keeps two sets: normal messages, where only the head counts down
 * and at most one leaves per update, and immediate messages, which count down side by side and go
 * out first. Posting alone delivers nothing. The receiver's hook lets a test post or clean up from
 * inside a delivery. Without a receiver, the queue publishes through the global observer registry
 * instead.
 */
#include "Framework/Message/HandlerMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Framework/Message/Subject.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

// A power of two, so that delays in seconds add up without rounding: 0.5 s is exactly 4 updates.
constexpr float kDt = 0.125f;

class Receiver : public IHandlerMessage {
public:
    void doMessage(const std::shared_ptr<Message>& message) override {
        ids.push_back(message->getMsgId());
        payloads.push_back(message->getData());
        // Runs after the id and payload are recorded and while update is still on the stack, so a
        // hook that posts or calls cleanup changes the lists being worked through.
        if (react) react(*message);
    }
    void onNotify(int, Payload) override {}

    std::vector<int> ids;
    std::vector<Payload> payloads;
    std::function<void(const Message&)> react;
};

class HandlerMessageTest : public ::testing::Test {
protected:
    // The queue's initialiser uses the receiver, so this has to stay declared first.
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::unique_ptr<HandlerMessage> queue = HandlerMessage::create(receiver);

    /// Runs `updates` updates and returns, per delivered id, the update (1-based) it arrived in.
    std::map<int, int> deliveryUpdates(int updates) {
        std::map<int, int> arrived;
        for (int update = 1; update <= updates; ++update) {
            const size_t before = receiver->ids.size();
            queue->update(kDt);
            // Ids past the old size arrived in this update. emplace keeps the first update of a
            // repeated id, so a double delivery shows only in receiver->ids.
            for (size_t i = before; i < receiver->ids.size(); ++i) arrived.emplace(receiver->ids[i], update);
        }
        return arrived;
    }
};

TEST_F(HandlerMessageTest, NormalQueueIsSequentialAndImmediateListIsParallel) {
    queue->addMessage(1, 0.5f);
    queue->addMessage(2, 0.5f);
    queue->addImmediateMessage(11, 0.5f);
    queue->addImmediateMessage(12, 0.5f);
    const auto arrived = deliveryUpdates(12);
    // The second normal message starts counting only when it becomes the head.
    EXPECT_EQ(arrived.at(1), 4);
    EXPECT_EQ(arrived.at(2), 8);
    EXPECT_EQ(arrived.at(11), 4);
    EXPECT_EQ(arrived.at(12), 4);
    // Update 4 delivers three messages: the immediate ones in posting order, then the normal head.
    // Message 2 takes updates 5 to 8.
    EXPECT_EQ(receiver->ids, (std::vector<int>{11, 12, 1, 2}));
}

TEST_F(HandlerMessageTest, NormalQueueDeliversAtMostOneMessagePerUpdate) {
    for (int id = 1; id <= 3; ++id) queue->addMessage(id);
    const auto arrived = deliveryUpdates(4);
    EXPECT_EQ(arrived.at(1), 1);
    EXPECT_EQ(arrived.at(2), 2);
    EXPECT_EQ(arrived.at(3), 3);
}

TEST_F(HandlerMessageTest, ZeroDelayBehindAWaitingHeadWaitsForTheHead) {
    queue->addMessage(1, 0.5f);
    queue->addMessage(2);
    const auto arrived = deliveryUpdates(6);
    EXPECT_EQ(arrived.at(1), 4);
    // Delivered in 5, not 4: update 4 has already used its one normal delivery on message 1.
    EXPECT_EQ(arrived.at(2), 5);
}

TEST_F(HandlerMessageTest, FrameCountedAndTimedMessagesComeDueOnTheirUpdate) {
    // A message is due in the first update that reaches its delay: 0.3 s is not reached after 2
    // updates (0.25 s) but is after 3 (0.375 s). Zero and negative delays, like a delay of 1
    // frame, mean the first update.
    const struct {
        const char* name;
        std::function<void(HandlerMessage&)> post;
        int expectedUpdate;
    } cases[] = {
        {"normal, 1 frame", [](HandlerMessage& q) { q.addMessageByFrame(7, 1); }, 1},
        {"normal, 0 frames", [](HandlerMessage& q) { q.addMessageByFrame(7); }, 1},
        {"normal, 3 frames", [](HandlerMessage& q) { q.addMessageByFrame(7, 3); }, 3},
        {"normal, -2 frames", [](HandlerMessage& q) { q.addMessageByFrame(7, -2); }, 1},
        {"normal, no delay", [](HandlerMessage& q) { q.addMessage(7); }, 1},
        {"normal, negative delay", [](HandlerMessage& q) { q.addMessage(7, -1.0f); }, 1},
        {"normal, 0.25 s", [](HandlerMessage& q) { q.addMessage(7, 0.25f); }, 2},
        {"normal, 0.3 s", [](HandlerMessage& q) { q.addMessage(7, 0.3f); }, 3},
        {"immediate, 3 frames", [](HandlerMessage& q) { q.addImmediateMessageByFrame(7, 3); }, 3},
        {"immediate, 0 frames", [](HandlerMessage& q) { q.addImmediateMessageByFrame(7, 0); }, 1},
        {"immediate, no delay", [](HandlerMessage& q) { q.addImmediateMessage(7); }, 1},
        {"immediate, negative delay", [](HandlerMessage& q) { q.addImmediateMessage(7, -0.5f); }, 1},
        {"immediate, 0.25 s", [](HandlerMessage& q) { q.addImmediateMessage(7, 0.25f); }, 2},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_shared<Receiver>();
        auto q = HandlerMessage::create(fresh);
        c.post(*q);
        EXPECT_TRUE(fresh->ids.empty()) << c.name << ": posting never delivers at once";
        int deliveredAt = -1;
        for (int update = 1; update <= 6 && deliveredAt < 0; ++update) {
            q->update(kDt);
            if (!fresh->ids.empty()) deliveredAt = update;
        }
        EXPECT_EQ(deliveredAt, c.expectedUpdate) << c.name;
        // Six further updates give a message that stayed in its list time to arrive again; without
        // them a second delivery would go unnoticed.
        for (int update = 0; update < 6; ++update) q->update(kDt);
        EXPECT_EQ(fresh->ids.size(), 1u) << c.name << ": delivered once";
    }
}

TEST_F(HandlerMessageTest, ImmediateMessagePostedDuringADeliveryArrivesInTheSameUpdate) {
    receiver->react = [this](const Message& message) {
        if (message.getMsgId() == 1) queue->addImmediateMessage(2);
    };
    queue->addImmediateMessage(1);
    queue->update(kDt);
    EXPECT_EQ(receiver->ids, (std::vector<int>{1, 2}));
}

TEST_F(HandlerMessageTest, EachImmediateDeliveryLogsTheEntriesLeft) {
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    queue->addImmediateMessage(1);
    queue->addImmediateMessage(2);
    queue->addImmediateMessageByFrame(3, 5);
    queue->update(kDt);
    // Three entries were posted and the line counts what is left after each removal: 2 once
    // message 1 is out, then 1, which is message 3 waiting for its 5 frames. The assertion guards
    // the indexed reads below.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("[INFO] HandlerMessage.cpp:("), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("update(): IMMEDIA SIZE 2"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("update(): IMMEDIA SIZE 1"), std::string::npos) << log.lines()[1];
}

TEST_F(HandlerMessageTest, PayloadArrivesUnchanged) {
    const Payload shared = intPayload(42);
    queue->addMessage(1, shared);
    queue->addImmediateMessageByFrame(2, 1);
    queue->update(kDt);
    ASSERT_EQ(receiver->payloads.size(), 2u);
    // Index 1 is the message posted first: the immediate one goes out ahead of it in the same
    // update.
    EXPECT_EQ(receiver->payloads[1], shared);
    EXPECT_EQ(payloadInt(receiver->payloads[1]), 42);
    EXPECT_TRUE(receiver->payloads[0].empty()) << "an empty payload stays empty";
}

TEST_F(HandlerMessageTest, CurrentIdIsTheHeadOfTheNormalQueue) {
    EXPECT_EQ(queue->getCurMsgId(), -1);
    queue->addImmediateMessage(9);
    EXPECT_EQ(queue->getCurMsgId(), -1) << "the immediate list has no head";
    queue->addMessage(5, 0.25f);
    queue->addMessage(6);
    EXPECT_EQ(queue->getCurMsgId(), 5);
    // Two updates make 0.25 s, which delivers 5. Message 6 has no delay but stays, as the normal
    // queue gives up one message an update, so it is the new head.
    deliveryUpdates(2);
    EXPECT_EQ(queue->getCurMsgId(), 6);
}

TEST_F(HandlerMessageTest, CleanupDropsEverythingUndelivered) {
    queue->addMessage(1);
    queue->addMessageByFrame(2, 2);
    queue->addImmediateMessage(3);
    queue->cleanup();
    EXPECT_EQ(queue->getCurMsgId(), -1);
    deliveryUpdates(5);
    EXPECT_TRUE(receiver->ids.empty());
}

TEST_F(HandlerMessageTest, CleanupDuringAnImmediateDeliveryDeliversNothingTwice) {
    receiver->react = [this](const Message& message) {
        if (message.getMsgId() != 2) return;
        queue->cleanup();
        queue->addImmediateMessage(20);
        queue->addImmediateMessageByFrame(21, 2);
    };
    queue->addImmediateMessage(1);
    queue->addImmediateMessage(2);
    queue->addImmediateMessage(3);
    queue->addImmediateMessageByFrame(4, 2);
    queue->addMessage(5);
    const auto arrived = deliveryUpdates(4);
    // 3, 4 and 5 were dropped; what the receiver posted after the cleanup is kept and counted once.
    EXPECT_EQ(receiver->ids, (std::vector<int>{1, 2, 20, 21}));
    EXPECT_EQ(arrived.at(20), 1);
    // Its 2 frames begin with the update that posted it: update 1 is the first, update 2 the
    // second. Counted twice in update 1 it would arrive in 1; not counted there, in 3.
    EXPECT_EQ(arrived.at(21), 2);
}

TEST_F(HandlerMessageTest, CleanupDuringAHeadDeliveryKeepsWhatIsPostedAfterIt) {
    receiver->react = [this](const Message& message) {
        if (message.getMsgId() != 1) return;
        // This empties the queue while its head is being delivered. The step that ends the
        // delivery must not then remove message 10, the new head, in place of message 1.
        queue->cleanup();
        queue->addMessage(10);
    };
    queue->addMessage(1);
    queue->addMessage(2);
    const auto arrived = deliveryUpdates(4);
    EXPECT_EQ(receiver->ids, (std::vector<int>{1, 10}));
    EXPECT_EQ(arrived.at(10), 2);
}

class ObserverOfMessages : public Observer {
public:
    void onNotify(int id, Payload data) override {
        ids.push_back(id);
        payloads.push_back(data);
    }
    std::vector<int> ids;
    std::vector<Payload> payloads;
};

TEST(HandlerMessageWithoutReceiver, PublishesTheMessageOnTheRegistryUnderEvent2) {
    g_observers = Subject::create();
    auto onTwo = std::make_shared<ObserverOfMessages>();
    auto onOther = std::make_shared<ObserverOfMessages>();
    g_observers->addObserver(2, onTwo);
    g_observers->addObserver(1, onOther);
    auto queue = HandlerMessage::create();
    queue->addMessage(1500, intPayload(3));
    queue->update(kDt);
    // The event number picks the observers, and the message's own id is what they are handed: 1500
    // arrives at the one listening for 2.
    EXPECT_EQ(onTwo->ids, std::vector<int>{1500});
    EXPECT_EQ(payloadInt(onTwo->payloads.at(0)), 3);
    EXPECT_TRUE(onOther->ids.empty());

    // Without a registry the message is dropped, not a crash.
    g_observers.reset();
    queue->addMessage(1501);
    queue->update(kDt);
    // The message has left the queue even though nobody received it, so it can't block those
    // behind it.
    EXPECT_EQ(queue->getCurMsgId(), -1);
}

}  // namespace
