#pragma once

#include "Stage/ui/TextInput.h"

namespace stage {

/// The desktop's keyboard for text fields: SDL's text input, which turns key presses (and an input
/// method, where the system has one) into typed text. Main thread only.
class SdlKeyboardDriver final : public KeyboardDriver {
public:
    void openKeyboard() override;
    void closeKeyboard() override;
};

}  // namespace stage
