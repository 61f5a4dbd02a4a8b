#pragma once

/// Commands the screens and the gesture controller send with `World::gameStep` (ids below 1000).
namespace GameCommand {
inline constexpr int INIT = 1;
inline constexpr int START_GAME = 2;
inline constexpr int NEXT_BRICK = 3;
/// Payload: one int, a `GameAction`.
inline constexpr int DO_ACTION = 4;
inline constexpr int LOCK_BRICK = 5;
inline constexpr int PAUSE = 6;
inline constexpr int HOLD_BRICK = 7;
/// The game screen's last row-clear effect has ended.
inline constexpr int REMOVE_LINE_DONE = 8;
inline constexpr int CHECK_END_GAME = 9;
inline constexpr int END_GAME = 10;
inline constexpr int CHEAT_BRICK = 11;
}  // namespace GameCommand

/// Actions of command `GameCommand::DO_ACTION`.
namespace GameAction {
inline constexpr int MOVE_RIGHT = 1;
inline constexpr int MOVE_LEFT = 2;
inline constexpr int MOVE_DOWN = 3;
inline constexpr int SOFT_DROP_ON = 4;
inline constexpr int SOFT_DROP_OFF = 5;
inline constexpr int HARD_DROP = 6;
inline constexpr int ROTATE = 7;
}  // namespace GameAction

/// UI events the model posts through `g_uiEvents->updateUI` (the screen manager) (ids 1000 and above), with
/// what their payloads hold. A payload knows its own kind (`Payload::kind()`), so a receiver reads it by kind
/// and may keep it; the lists below say what to expect.
namespace UIEvent {
/// A new game is set up. No payload.
inline constexpr int INIT_DONE = 1000;
/// The game has started. No payload.
inline constexpr int GAME_STARTED = 1001;
/// The board changed. No payload, or after a lock cycle a list of four int64_t: stack
/// height, score, level goal, level.
inline constexpr int BOARD_CHANGED = 1003;
/// The queue of next kinds changed. One int: the number of pieces spawned.
inline constexpr int QUEUE_CHANGED = 1004;
/// A piece went into the hold. One int: its kind.
inline constexpr int BRICK_HELD = 1006;
/// A level text update. One int: the level. Understood by the game screen, posted by no one.
inline constexpr int LEVEL_TEXT = 1007;
/// The level goal at the start of a game. One int.
inline constexpr int LEVEL_GOAL = 1008;
/// A hard drop moved the piece, before it locks. A list of three int32_t: pivot id, kind, rotation.
inline constexpr int HARD_DROP = 1009;
/// The board removed a full row. One int: the row counted from the bottom (0 = bottom row).
inline constexpr int ROW_REMOVED = 1010;
/// A clear continued a combo. One int: the combo count, 1 or more.
inline constexpr int COMBO = 1011;
/// A clear emptied the board. No payload.
inline constexpr int BOARD_CLEARED = 1012;
/// The game is over (0.2 s after its end). No payload.
inline constexpr int GAME_OVER = 1013;
}  // namespace UIEvent
