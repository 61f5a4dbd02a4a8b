#pragma once

#include "Framework/Message/Payload.h"

/// Something that can be told about a published event (see `Subject`).
class Observer {
public:
    virtual ~Observer() = default;
    /// One publication: the id and the payload of what was published (a delivered message's, a
    /// finished process's action's), the payload the observer's own copy.
    virtual void onNotify(int id, Payload data) = 0;
};
