/*
 * Reduces published events and delivered messages to an id and a payload, which route sends on by
 * one comparison: 999 still goes to the model, 1000 already to the screens.
 */
#include "Engine/Message/GameMessage.h"

#include "Engine/Layer/LayerMgr.h"
#include "Framework/Message/Message.h"
#include "Model/World.h"

std::shared_ptr<GameMessage> GameMessage::create() {
    return std::shared_ptr<GameMessage>(new GameMessage());
}

void GameMessage::onNotify(int id, Payload data) {
    route(id, data);
}

void GameMessage::doMessage(const std::shared_ptr<Message>& message) {
    if (message) route(message->getMsgId(), message->getData());
}

void GameMessage::route(int id, const Payload& data) {
    if (id < kFirstUIEvent) {
        if (g_logic) g_logic->update(id, data);
    } else if (g_layerMgr) {
        g_layerMgr->updateUI(id, data);
    }
}
