#pragma once

#include "BaseCode/BaseMessage/Payload.h"

/// Something that can be told about a published event (see `Subject`).
class Observer {
public:
    virtual ~Observer() = default;
    /// Called with the receiver's own share of the payload; the event id tells what it holds.
    virtual void onNotify(Payload data) = 0;
};
