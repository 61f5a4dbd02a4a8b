#pragma once

#include <memory>

#include "Framework/Message/Payload.h"

/// One delayed message: an id, a payload and a delay counted in seconds or in frames. Made only
/// through the two factories and held by shared pointer.
class Message {
public:
    /// Finishes on the first update at which `delay` seconds have gathered; a delay of 0 or less
    /// finishes on the first update.
    static std::shared_ptr<Message> create(int id, float delay, Payload data = {});
    /// Finishes on the `frames`-th update; 0 or fewer frames finish on the first update.
    static std::shared_ptr<Message> createByFrame(int id, int frames, Payload data = {});

    virtual ~Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    /// Counts one frame of `dt` seconds down. Once finished, a message stays finished.
    virtual void updated(float dt);
    virtual bool is_Finished() const { return _finished; }
    int getMsgId() const { return _msgId; }
    const Payload& getData() const { return _data; }

private:
    Message(int id, float delay, int frames, Payload data);

    bool _finished = false;
    float _elapsed = 0.0f;  // seconds counted so far
    float _delay;           // seconds; 0 for a frame-counted message
    int _frames;            // frames left; 0 for a message delayed in seconds
    int _msgId;
    Payload _data;
};
