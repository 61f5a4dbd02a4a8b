#pragma once

#include <cstdint>
#include <string>

#include "Engine/Screen/BaseLayer.h"

/// The game-over popup (id 103, "res/GUIEndGame.csb"), shown over the game screen when the model
/// reports the end of the game. It shows the game's final score and the best score so far (marked
/// when this game set it, which it records through `BestScore`), offers a new game (tags 1 and 2)
/// and the app's store page (tag 3, the package `BuildSettings::storePackage`, which also starts a
/// new game and marks `rateApp` in the settings). The back key only hides it,
/// leaving the ended game on the screen.
class GUIEndGame : public BaseLayer {
public:
    /// Tags of the layout's buttons.
    static constexpr int TAG_CLOSE = 1;
    static constexpr int TAG_NEW_GAME = 2;
    static constexpr int TAG_RATE = 3;

    /// nullptr when the layout does not load.
    static GUIEndGame* create(int id, const std::string& layoutFile) {
        return stage::createObject<GUIEndGame>(id, layoutFile);
    }

    /// Starts appearing over a dimmed backdrop that swallows touches, takes the back key and
    /// shows the scores. Needs `g_logic` (the ended game's score) and the engine's store.
    void initGUI() override;
    void onButtonRelease(stage::Ref* sender, int tag) override;
    /// Shows the "fullscreen" ad once the popup has appeared.
    void afterShowGUI() override;
    void onBackKeyPress() override;
    void hideGUI() override;

private:
    void showScores();
    /// Hides the popup, then starts a new game on the game screen.
    void startNewGame();

    /// Set once the popup starts hiding: further presses do nothing, so a double tap starts one
    /// game.
    bool _closing = false;
};
