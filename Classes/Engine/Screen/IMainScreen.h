#pragma once

#include "Framework/Message/Payload.h"

/// What the layer manager needs of the screen that is on stage: it receives every UI event
/// (ids 1000 and above) the game posts.
class IMainScreen {
public:
    virtual ~IMainScreen() = default;
    /// `data` is the screen's own copy of the event's payload (none, one int or a list; see
    /// `UIEvent` for what each event carries); it may be kept. Read it by `data.kind()`.
    virtual void updateUI(int event, Payload data) = 0;
};
