#pragma once

#include <memory>

#include "Framework/Message/Observer.h"

class Message;

/// A receiver of the messages that `HandlerMessage` delivers.
class IHandlerMessage : public Observer {
public:
    /// One delivered message; the caller keeps it alive for the call.
    virtual void doMessage(const std::shared_ptr<Message>& message) = 0;
};
