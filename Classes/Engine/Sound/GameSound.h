#pragma once

#include <memory>
#include <string>

#include "Model/ModelOutlets.h"

/// The sound facade the rest of the game calls. It applies the user's switches (`g_userInfo`:
/// music plays only when `enableMusic` is 1, effects only when `enableSound` is 1), chooses the
/// music track and keeps music going by starting a new track whenever one ends. It works through
/// `g_soundMgr`. The global `g_gameSound` lives for the whole run. Main thread only.
class GameSound : public IGameFeedback {
public:
    /// The two tracks, drawn with even odds for every new track.
    static constexpr const char* kMusicA = "sound/VantorA.mp3";
    static constexpr const char* kMusicB = "sound/VantorB.mp3";

    static std::unique_ptr<GameSound> create();

    /// Preloads the game's sound list and starts the music cycle once every file is preloaded:
    /// each track that ends starts the next. Called once, by the loading screen.
    void loadGameSound();
    /// With music on, starts one track (not looping) over whatever plays; off, does nothing. A
    /// track whose file is not there yet (the web page fetches the tracks after the start) starts
    /// nothing and leaves the music waiting for `musicArrived`.
    void playMusic();
    /// A music file has come: music that waited for one is drawn and started again.
    void musicArrived();
    /// With music on, pause or resume the current track; off, they leave it alone.
    void pauseMusic();
    void resumeMusic();
    /// Stops the current track whatever the switch says (the settings popup turns music off so).
    void stopMusic();
    /// Plays `file` (a path under the resource folders, e.g. "sound/force-hit.mp3") once, only
    /// when the sound-effect switch is on.
    void playEffectSound(const std::string& file) override;
    /// One vibration of `seconds` through the device, only when the sound-effect switch is on.
    void vibrate(float seconds) override;

    /// The track for a draw of `Utils::random(1, 100)`: B above 50, else A.
    static const char* trackForDraw(int draw) { return draw > 50 ? kMusicB : kMusicA; }

private:
    GameSound() = default;

    bool _musicWaiting = false;
};

/// Created at start-up; lives until the process ends.
extern std::unique_ptr<GameSound> g_gameSound;
