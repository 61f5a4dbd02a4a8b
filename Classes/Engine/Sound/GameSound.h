#pragma once

#include <memory>
#include <string>

/// The sound facade the game calls; it applies the user's sound switch (`g_userInfo`).
///
/// No audio engine stands behind it yet: an effect that passes the switch is written to the log
/// at debug level, so the headless run and the tests can see which sounds the game asked for.
class GameSound {
public:
    static std::unique_ptr<GameSound> create();

    /// Plays `file` (a path under the resource folders, e.g. "sound/force-hit.mp3") once, only
    /// when the sound-effect switch is on. Needs `g_userInfo`.
    void playEffectSound(const std::string& file);
};

/// Created at start-up; lives until the process ends.
extern std::unique_ptr<GameSound> g_gameSound;
