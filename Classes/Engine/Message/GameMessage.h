#pragma once

#include <memory>

#include "Framework/Message/IHandlerMessage.h"

/// The game's message sink, the receiver of `g_handlerMsg`. It splits the id space: ids below 1000
/// are commands for the game model (`g_logic->update`), ids of 1000 and above are UI events for the
/// screens (`g_layerMgr->updateUI`, which hands them to the main screen). A destination that does
/// not exist (yet) drops the message. Main thread only.
class GameMessage : public IHandlerMessage {
public:
    /// The first UI event id; every id below it addresses the game model.
    static constexpr int kFirstUIEvent = 1000;

    static std::shared_ptr<GameMessage> create();

    /// Routes a published event as a message of that id, so a sink registered under event 2 routes
    /// what a queue without a receiver publishes.
    void onNotify(int id, Payload data) override;
    /// Routes one delivered message by its id, with its payload.
    void doMessage(const std::shared_ptr<Message>& message) override;

private:
    GameMessage() = default;
    static void route(int id, const Payload& data);
};
