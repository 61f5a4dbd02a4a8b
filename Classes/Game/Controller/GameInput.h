#pragma once

#include "Stage/input/Touch.h"

/// Turns one finger's touches on the game screen into moves of the falling piece: a tap rotates,
/// a sideways drag moves one column per step of more than `STEP_POINTS`, a short swipe down
/// hard-drops and a swipe down that is held soft-drops until the finger lifts.
///
/// The game screen forwards its touch began, moved and ended calls to it unchanged; the frame
/// update calls `update` once per frame. Everything it decides goes to `g_logic` as command 4 with
/// an action. One instance for the process (`getInstance`), main thread only.
class GameInput {
public:
    /// Values of `getGestureState`.
    static constexpr int GESTURE_IDLE = 0;
    /// The finger is down and has not yet moved a step.
    static constexpr int GESTURE_TOUCHED = 1;
    static constexpr int GESTURE_MOVED = 2;
    static constexpr int GESTURE_SOFT_DROP = 3;
    /// A swipe down waits `SWIPE_DECISION_SECONDS` to tell a hard drop from a soft drop.
    static constexpr int GESTURE_SWIPE_PENDING = 4;

    /// A move counts once the finger is more than this far from the anchor, in design points.
    static constexpr float STEP_POINTS = 44.0f;
    /// Seconds a swipe down may end in and still be a hard drop; held longer, it soft-drops.
    static constexpr float SWIPE_DECISION_SECONDS = 0.1f;

    /// The process's controller; every field starts at 0.
    static GameInput* getInstance();

    /// Takes the touch (true) only while a game is playing and a piece can be moved; a touch not
    /// taken gets no moved or ended calls from the screen's listener.
    bool onTouchBegan(const stage::Touch& touch);
    void onTouchMoved(const stage::Touch& touch);
    void onTouchEnded(const stage::Touch& touch);
    /// `dt` seconds since the last frame: turns a held swipe down into a soft drop.
    void update(float dt);

    /// Back to the state of a fresh process (idle, anchor at the origin), for a new run.
    void reset();

    int getGestureState() const { return _gestureState; }

private:
    GameInput() = default;

    void sendAction(int action);

    int _gestureState = GESTURE_IDLE;
    /// Where the next step is measured from, in design points (y upwards).
    float _anchorX = 0.0f;
    float _anchorY = 0.0f;
    /// Seconds left before a pending swipe down becomes a soft drop.
    float _swipeTimer = 0.0f;
};
