#pragma once

#include "Stage/math/Rect.h"
#include "Stage/scene/Node.h"

/// What a paused game shows over its board: the board dimmed and "PAUSED" (the user's language)
/// in its middle. Hidden when made; the game screen shows it while the game is paused by the
/// pause button or P (the settings popup dims the screen with its own backdrop instead).
class PauseView : public stage::Node {
public:
    /// Covers `board`, a rectangle in the parent's space.
    static PauseView* create(const stage::Rect& board);
    bool init(const stage::Rect& board);

    /// The opacity of the black laid over the board.
    static constexpr int DIM_OPACITY = 160;
};
