#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The desktop player's keys, by what they do (the keyboard's own codes stay in the desktop code).
enum class GameKey {
    /// Left and Right arrows: one column at once, then, held, more after a delay and at a rate of
    /// the game's own.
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
/// popup over the game screen. A held Left or Right (the one pressed last, when both are) moves
/// once at once, again after `dasMs` and then every `arrMs` (0: straight to the wall), counted on
/// the engine's frames, so a replay repeats it exactly; the system's own key repeats are ignored.
/// Needs `g_logic` and `g_layerMgr`. Main thread only; its repeats run in the engine's scheduled
/// updates while it lives.
class KeyBindings {
public:
    static constexpr int DEFAULT_DAS_MS = 167;
    static constexpr int DEFAULT_ARR_MS = 33;
    /// The longest delay or rate the options take.
    static constexpr int MAX_REPEAT_MS = 1000;
    /// The store's keys of the delay and rate a player chose (`--das`, `--arr`).
    static constexpr const char* DAS_STORE_KEY = "das_ms_vantor";
    static constexpr const char* ARR_STORE_KEY = "arr_ms_vantor";

    /// The names scripts give the keys: "left", "right", "up", "down", "space", "c", "p".
    static std::optional<GameKey> keyFromName(std::string_view name);
    static std::string_view nameOf(GameKey key);

    /// Hears every key that goes down or up, before it acts (a replay's recorder); none: `{}`.
    using KeyTap = std::function<void(GameKey key, bool down)>;
    static void setKeyTap(KeyTap tap);

    KeyBindings();
    ~KeyBindings();
    KeyBindings(const KeyBindings&) = delete;
    KeyBindings& operator=(const KeyBindings&) = delete;

    /// The held side's delay and rate, in milliseconds (0 to `MAX_REPEAT_MS`).
    void setRepeat(int dasMs, int arrMs);
    int dasMs() const { return _dasMs; }
    int arrMs() const { return _arrMs; }

    /// A key went down; `repeat` when the system repeats a held key, which does nothing.
    void keyDown(GameKey key, bool repeat = false);
    /// A key came up: releasing Down ends the soft drop it started, releasing Left or Right its
    /// repeats.
    void keyUp(GameKey key);
    /// Every key held comes up (the window lost the keyboard).
    void releaseAll();

private:
    /// One frame of `dt` seconds: the held side's moves that fell due.
    void repeatHeldSide(float dt);
    void moveSide(GameKey side);

    /// Down started a soft drop that its release has not yet ended.
    bool _softDropping = false;
    bool _leftHeld = false;
    bool _rightHeld = false;
    /// The side that repeats, while one is held.
    std::optional<GameKey> _side;
    /// How long it has been held, and the repeats it made.
    double _heldSeconds = 0.0;
    int _repeats = 0;
    int _dasMs = DEFAULT_DAS_MS;
    int _arrMs = DEFAULT_ARR_MS;
};
