#include "app/KeyBindings.h"

#include <array>
#include <utility>

#include "Engine/Layer/LayerMgr.h"
#include "Engine/Screen/BaseLayer.h"
#include "Model/GameIds.h"
#include "Model/World.h"

namespace {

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

}  // namespace

std::optional<GameKey> KeyBindings::keyFromName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, GameKey>, 7> kNames = {{
        {"left", GameKey::Left},
        {"right", GameKey::Right},
        {"up", GameKey::Up},
        {"down", GameKey::Down},
        {"space", GameKey::Space},
        {"c", GameKey::C},
        {"p", GameKey::P},
    }};
    for (const auto& [keyName, key] : kNames) {
        if (keyName == name) return key;
    }
    return std::nullopt;
}

void KeyBindings::keyDown(GameKey key, bool repeat) {
    if (repeat && key != GameKey::Left && key != GameKey::Right) return;
    switch (key) {
        case GameKey::Left:
            if (pieceCanMove()) sendAction(GameAction::MOVE_LEFT);
            break;
        case GameKey::Right:
            if (pieceCanMove()) sendAction(GameAction::MOVE_RIGHT);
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
    // As a lifted finger: the soft drop ends (and the fall count restarts) only while playing;
    // a release during a pause keeps it for the next release.
    if (key != GameKey::Down || !_softDropping || !playing()) return;
    _softDropping = false;
    sendAction(GameAction::SOFT_DROP_OFF);
}
