#include "app/KeyBindings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "Engine/Layer/LayerMgr.h"
#include "Engine/Screen/BaseLayer.h"
#include "Model/GameIds.h"
#include "Model/World.h"
#include "Stage/core/Engine.h"

namespace {

KeyBindings::KeyTap s_keyTap;

bool playing() {
    return g_logic->getGameState() == World::STATE_PLAYING;
}

/// What the touch controller asks before it takes a touch.
bool pieceCanMove() {
    return playing() && g_logic->canTouch();
}

void sendAction(int action) {
    g_logic->gameStep(GameCommand::DO_ACTION, intPayload(action));
}

/// The settings or game-over popup lies over the game screen (its backdrop takes every touch, so
/// the screen's pause button cannot be reached either).
bool popupIsOpen() {
    BaseLayer* screen = g_layerMgr->getMainLayer();
    return screen && screen->getChildByTag(LayerMgr::kPopupTag) != nullptr;
}


constexpr std::array<std::pair<std::string_view, GameKey>, 7> kNames = {{
    {"left", GameKey::Left},
    {"right", GameKey::Right},
    {"up", GameKey::Up},
    {"down", GameKey::Down},
    {"space", GameKey::Space},
    {"c", GameKey::C},
    {"p", GameKey::P},
}};

/// Most moves a held side makes in one frame: the board's width, so a zero rate reaches the wall.
constexpr int kMaxMovesPerFrame = 10;

}  // namespace

std::optional<GameKey> KeyBindings::keyFromName(std::string_view name) {
    for (const auto& [keyName, key] : kNames) {
        if (keyName == name) return key;
    }
    return std::nullopt;
}

std::string_view KeyBindings::nameOf(GameKey key) {
    for (const auto& [keyName, each] : kNames) {
        if (each == key) return keyName;
    }
    return {};
}

KeyBindings::KeyBindings() {
    stage::Engine::instance().scheduler().schedule(this, [this](float dt) { repeatHeldSide(dt); });
}

KeyBindings::~KeyBindings() {
    stage::Engine::instance().scheduler().unschedule(this);
}

void KeyBindings::setRepeat(int dasMs, int arrMs) {
    _dasMs = std::clamp(dasMs, 0, MAX_REPEAT_MS);
    _arrMs = std::clamp(arrMs, 0, MAX_REPEAT_MS);
}

void KeyBindings::setKeyTap(KeyTap tap) {
    s_keyTap = std::move(tap);
}

void KeyBindings::keyDown(GameKey key, bool repeat) {
    if (repeat) return;
    if (s_keyTap) s_keyTap(key, true);
    switch (key) {
        case GameKey::Left:
        case GameKey::Right:
            (key == GameKey::Left ? _leftHeld : _rightHeld) = true;
            _side = key;
            _heldSeconds = 0.0;
            _repeats = 0;
            moveSide(key);
            break;
        case GameKey::Up:
            if (pieceCanMove()) sendAction(GameAction::ROTATE);
            break;
        case GameKey::Down:
            if (pieceCanMove()) {
                sendAction(GameAction::SOFT_DROP_ON);
                _softDropping = true;
            }
            break;
        case GameKey::Space:
            if (pieceCanMove()) sendAction(GameAction::HARD_DROP);
            break;
        case GameKey::C:
            if (pieceCanMove() && g_logic->canHold()) g_logic->gameStep(GameCommand::HOLD_BRICK);
            break;
        case GameKey::P: {
            const int state = g_logic->getGameState();
            if ((state == World::STATE_PLAYING || state == World::STATE_PAUSED) && !popupIsOpen())
                g_logic->gameStep(GameCommand::PAUSE);
            break;
        }
    }
}

void KeyBindings::keyUp(GameKey key) {
    if (s_keyTap) s_keyTap(key, false);
    if (key == GameKey::Left || key == GameKey::Right) {
        (key == GameKey::Left ? _leftHeld : _rightHeld) = false;
        // The other side, still held, takes over from the start of its delay.
        const bool otherHeld = key == GameKey::Left ? _rightHeld : _leftHeld;
        if (_side == key) {
            _side = otherHeld ? std::optional<GameKey>(key == GameKey::Left ? GameKey::Right : GameKey::Left)
                              : std::nullopt;
            _heldSeconds = 0.0;
            _repeats = 0;
        }
        return;
    }
    // As a lifted finger: the soft drop ends (and the fall count restarts) only while playing;
    // a release during a pause keeps it for the next release.
    if (key != GameKey::Down || !_softDropping || !playing()) return;
    _softDropping = false;
    sendAction(GameAction::SOFT_DROP_OFF);
}

void KeyBindings::releaseAll() {
    if (_leftHeld) keyUp(GameKey::Left);
    if (_rightHeld) keyUp(GameKey::Right);
    if (_softDropping) keyUp(GameKey::Down);
}

void KeyBindings::repeatHeldSide(float dt) {
    if (!_side) return;
    _heldSeconds += dt;
    const double held = _heldSeconds * 1000.0;
    if (held < _dasMs) return;
    // Repeats due by now: one at the delay, then one per rate.
    const int due = _arrMs == 0 ? _repeats + kMaxMovesPerFrame
                                : 1 + static_cast<int>(std::floor((held - _dasMs) / _arrMs));
    for (int moves = 0; _repeats < due && moves < kMaxMovesPerFrame; ++moves, ++_repeats) moveSide(*_side);
    // A slow frame does not bank moves for later.
    _repeats = std::max(_repeats, due);
}

void KeyBindings::moveSide(GameKey side) {
    if (pieceCanMove()) sendAction(side == GameKey::Left ? GameAction::MOVE_LEFT : GameAction::MOVE_RIGHT);
}
