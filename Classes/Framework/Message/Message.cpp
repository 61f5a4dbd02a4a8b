/*
 * Counts a message's delay down in frames or seconds, depending on which factory made it.
 */
#include "Framework/Message/Message.h"

std::shared_ptr<Message> Message::create(int id, float delay, Payload data) {
    return std::shared_ptr<Message>(new Message(id, delay, 0, std::move(data)));
}

std::shared_ptr<Message> Message::createByFrame(int id, int frames, Payload data) {
    return std::shared_ptr<Message>(new Message(id, 0.0f, frames, std::move(data)));
}

Message::Message(int id, float delay, int frames, Payload data)
    : _delay(delay), _frames(frames), _msgId(id), _data(std::move(data)) {}

// A positive frame count takes precedence over seconds. With a delay of 0.5 and dt 0.2, `_elapsed`
// runs 0.2, 0.4, 0.6, finishing on the third update.
void Message::updated(float dt) {
    if (_finished) return;
    if (_frames >= 1) {
        --_frames;
        _finished = _frames == 0;
    } else if (_delay > 0.0f) {
        _elapsed += dt;
        _finished = _elapsed >= _delay;
    } else {
        _finished = true;
    }
}
