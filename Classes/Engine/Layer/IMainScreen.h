#pragma once

#include "BaseCode/BaseMessage/Payload.h"

/// What the layer manager needs of the screen that is on stage: it receives every UI event
/// (ids 1000 and above) the game posts.
class IMainScreen {
public:
    virtual ~IMainScreen() = default;
    /// `data` is empty, a shared int or an array borrowed for the duration of the call, as the
    /// event id says; copy what is needed before returning.
    virtual void updateUI(int event, Payload data) = 0;
};
