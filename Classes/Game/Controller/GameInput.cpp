/*
 * Sorts a touch into tap, sideways step or downward swipe with a small state machine, and sends
 * the result to g_logic. onTouchBegan sets the anchor, onTouchMoved measures from it, and update
 * and onTouchEnded compete to settle a pending swipe.
 */
#include "Game/Controller/GameInput.h"

#include <cmath>

#include "Framework/Utils/GameLog.h"
#include "Model/GameIds.h"
#include "Model/World.h"

GameInput* GameInput::getInstance() {
    static GameInput instance;
    return &instance;
}

// Also drops a pending swipe and its timer, so a later update sends nothing for it.
void GameInput::reset() {
    *this = GameInput();
}

bool GameInput::onTouchBegan(const stage::Touch& touch) {
    if (g_logic->getGameState() != World::STATE_PLAYING || !g_logic->canTouch()) return false;
    LOG_INFO("TOUCH BEGAN");
    _gestureState = GESTURE_TOUCHED;
    _anchorX = touch.getLocation().x;
    _anchorY = touch.getLocation().y;
    return true;
}

void GameInput::onTouchMoved(const stage::Touch& touch) {
    // Until the swipe is settled, sideways drift must not turn it into a column move.
    if (_gestureState == GESTURE_SWIPE_PENDING) return;
    const stage::Vec2& at = touch.getLocation();
    // Positive when the finger went left (dx) or down (dy).
    const float dx = _anchorX - at.x;
    const float dy = _anchorY - at.y;
    // Moving up alone never counts, however far.
    if (std::fabs(dx) <= STEP_POINTS && dy <= STEP_POINTS) return;
    // One event sends at most one step: a 100-point jump still moves one column, as the anchor
    // lands on the finger.
    _anchorX = at.x;
    _anchorY = at.y;
    _gestureState = GESTURE_MOVED;
    // Ties go sideways: dx = dy = 50 sends MOVE_LEFT.
    if (std::fabs(dx) >= std::fabs(dy)) {
        sendAction(dx < 0 ? GameAction::MOVE_RIGHT : GameAction::MOVE_LEFT);
    } else if (dy > STEP_POINTS) {
        _gestureState = GESTURE_SWIPE_PENDING;
        _swipeTimer = SWIPE_DECISION_SECONDS;
    }
}

void GameInput::update(float dt) {
    if (_gestureState != GESTURE_SWIPE_PENDING || _swipeTimer <= 0.0f) return;
    _swipeTimer -= dt;
    // With 0.04 s frames the third call fires: 0.06, 0.02, -0.02.
    if (_swipeTimer <= 0.0f) {
        _gestureState = GESTURE_SOFT_DROP;
        sendAction(GameAction::SOFT_DROP_ON);
    }
}

void GameInput::onTouchEnded(const stage::Touch& /*touch*/) {
    if (g_logic->getGameState() != World::STATE_PLAYING) return;
    if (_gestureState == GESTURE_SWIPE_PENDING) {
        sendAction(GameAction::HARD_DROP);
    } else if (_gestureState == GESTURE_TOUCHED) {
        LOG_INFO("gamemove rotate");
        sendAction(GameAction::ROTATE);
    }
    // Every lift ends a soft drop and restarts the model's fall count.
    sendAction(GameAction::SOFT_DROP_OFF);
    _gestureState = GESTURE_IDLE;
}

void GameInput::sendAction(int action) {
    g_logic->gameStep(GameCommand::DO_ACTION, intPayload(action));
}
