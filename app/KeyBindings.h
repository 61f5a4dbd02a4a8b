#pragma once

#include <optional>
#include <string_view>

/// The desktop player's keys, by what they do (the keyboard's own codes stay in the desktop code).
enum class GameKey {
    /// Left and Right arrows: one column each press; they repeat as the system repeats keys.
    Left,
    Right,
    /// Up arrow: a quarter turn clockwise.
    Up,
    /// Down arrow: soft drop while it is held.
    Down,
    /// Space: hard drop.
    Space,
    /// C (or Shift): hold.
    C,
    /// P: pause and resume.
    P,
};

/// Turns the desktop keys into the commands the touch controller and the game screen's buttons
/// send, through the same checks: moves, turns and drops only while a game is playing and a piece
/// is falling, hold also only while `canHold`, and pause only while playing or paused with no
/// popup over the game screen. Needs `g_logic` and `g_layerMgr`. Main thread only.
class KeyBindings {
public:
    /// The names scripts give the keys: "left", "right", "up", "down", "space", "c", "p".
    static std::optional<GameKey> keyFromName(std::string_view name);

    /// A key went down; `repeat` when the system repeats a held key (only Left and Right act on
    /// repeats).
    void keyDown(GameKey key, bool repeat = false);
    /// A key came up: releasing Down ends the soft drop it started.
    void keyUp(GameKey key);

private:
    /// Down started a soft drop that its release has not yet ended.
    bool _softDropping = false;
};
