#include "Framework/Message/HandlerMessage.h"

#include <cstddef>

#include "Framework/Message/Subject.h"
#include "Framework/Utils/GameLog.h"

std::unique_ptr<HandlerMessage> g_handlerMsg;

namespace {
// The registry event under which a queue without a receiver publishes its messages.
constexpr int kDeliveredMessageEvent = 2;
}  // namespace

std::unique_ptr<HandlerMessage> HandlerMessage::create(std::shared_ptr<IHandlerMessage> handler) {
    return std::unique_ptr<HandlerMessage>(new HandlerMessage(std::move(handler)));
}

HandlerMessage::HandlerMessage(std::shared_ptr<IHandlerMessage> handler) : _handler(std::move(handler)) {}

void HandlerMessage::addMessage(int id, Payload data) { addMessage(id, 0.0f, std::move(data)); }

void HandlerMessage::addMessage(int id, float delay, Payload data) {
    _messages.push_back(Message::create(id, delay, std::move(data)));
}

void HandlerMessage::addMessageByFrame(int id, Payload data) { addMessageByFrame(id, 0, std::move(data)); }

void HandlerMessage::addMessageByFrame(int id, int frames, Payload data) {
    _messages.push_back(Message::createByFrame(id, frames, std::move(data)));
}

void HandlerMessage::addImmediateMessage(int id, Payload data) { addImmediateMessage(id, 0.0f, std::move(data)); }

void HandlerMessage::addImmediateMessage(int id, float delay, Payload data) {
    _immediateMessages.push_back(Message::create(id, delay, std::move(data)));
}

void HandlerMessage::addImmediateMessageByFrame(int id, int frames, Payload data) {
    _immediateMessages.push_back(Message::createByFrame(id, frames, std::move(data)));
}

void HandlerMessage::update(float dt) {
    // The size is read at every step, so entries a delivery appends are visited in this pass.
    size_t i = 0;
    while (i < _immediateMessages.size()) {
        const std::shared_ptr<Message> message = _immediateMessages[i];
        message->updated(dt);
        if (!message->is_Finished()) {
            ++i;
            continue;
        }
        handlerMessage(message);
        if (i < _immediateMessages.size() && _immediateMessages[i] == message) {
            _immediateMessages.erase(_immediateMessages.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // The receiver called cleanup(): every entry left was posted after it and has not been
            // counted in this pass yet.
            i = 0;
        }
        LOG_INFO("IMMEDIA SIZE %d", static_cast<int>(_immediateMessages.size()));
    }
    updateHead(dt);
}

void HandlerMessage::updateHead(float dt) {
    if (_messages.empty()) return;
    const std::shared_ptr<Message> head = _messages.front();
    head->updated(dt);
    if (!head->is_Finished()) return;
    handlerMessage(head);
    // A cleanup() during the delivery has already dropped it; the new head must stay.
    if (!_messages.empty() && _messages.front() == head) _messages.erase(_messages.begin());
}

void HandlerMessage::handlerMessage(const std::shared_ptr<Message>& message) const {
    const std::shared_ptr<Message> keep = message;
    if (_handler) {
        _handler->doMessage(keep);
    } else if (g_observers) {
        g_observers->notify(kDeliveredMessageEvent, keep->getMsgId(), keep->getData());
    }
}

void HandlerMessage::cleanup() {
    _messages.clear();
    _immediateMessages.clear();
}

int HandlerMessage::getCurMsgId() const { return _messages.empty() ? -1 : _messages.front()->getMsgId(); }
