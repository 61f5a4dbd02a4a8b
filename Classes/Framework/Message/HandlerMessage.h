#pragma once

#include <memory>
#include <vector>

#include "Framework/Message/IHandlerMessage.h"
#include "Framework/Message/Message.h"

/// A queue of delayed messages, advanced once per frame, that delivers each message whose delay
/// has run out to one receiver: the handler given at creation, or, without one, the observers of
/// event 2 on `g_observers` (with the message's id and payload).
///
/// Two lists with different timing:
/// - the normal queue is sequential: only its head counts down and at most one message is
///   delivered per frame, so the delays of successive messages add up;
/// - the immediate list is parallel: every entry counts down at once and all that come due in a
///   frame are delivered in it, including ones a delivery posts with no delay.
/// Posting never delivers at once, even with no delay. Main thread only.
class HandlerMessage {
public:
    /// A new queue that keeps a share of `handler` (may be null).
    static std::unique_ptr<HandlerMessage> create(std::shared_ptr<IHandlerMessage> handler = nullptr);
    virtual ~HandlerMessage() = default;

    /// Normal queue, delay 0 s / `delay` seconds / 0 frames / `frames` frames.
    void addMessage(int id, Payload data = {});
    void addMessage(int id, float delay, Payload data = {});
    void addMessageByFrame(int id, Payload data = {});
    void addMessageByFrame(int id, int frames, Payload data = {});
    /// Immediate list, delay 0 s / `delay` seconds / `frames` frames.
    void addImmediateMessage(int id, Payload data = {});
    void addImmediateMessage(int id, float delay, Payload data = {});
    void addImmediateMessageByFrame(int id, int frames, Payload data = {});

    /// Advances the immediate list, then the head of the normal queue, by one frame of `dt` seconds
    /// and delivers what came due.
    void update(float dt);
    /// Delivers one message to the receiver now.
    void handlerMessage(const std::shared_ptr<Message>& message) const;
    /// Drops every message of both lists undelivered. Safe during a delivery: the message being
    /// delivered is not delivered again, and messages posted after the call are kept.
    void cleanup();
    /// Id of the head of the normal queue; -1 when it is empty.
    int getCurMsgId() const;

private:
    explicit HandlerMessage(std::shared_ptr<IHandlerMessage> handler);

    void updateHead(float dt);

    std::vector<std::shared_ptr<Message>> _messages;
    std::vector<std::shared_ptr<Message>> _immediateMessages;
    std::shared_ptr<IHandlerMessage> _handler;
};

/// The game's queue, created at start-up with the game's message sink as its receiver.
extern std::unique_ptr<HandlerMessage> g_handlerMsg;
