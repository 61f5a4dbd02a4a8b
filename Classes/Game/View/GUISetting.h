#pragma once

#include <string>

#include "Engine/Screen/BaseLayer.h"

namespace stage {
class Button;
}

/// The settings popup (id 102, "res/GUISetting.csb"), opened over the game screen by its settings
/// button. It pauses a running game while it is open and resumes a paused game when it closes, by
/// any way (its close button, a switch, the back key, a tap on the backdrop). Its two switches
/// turn the music and the sound effects on and off and save the choice in `g_userInfo`; each
/// button's title names what a press will do.
class GUISetting : public BaseLayer {
public:
    /// Tags of the layout's buttons.
    static constexpr int TAG_CLOSE = 1;
    static constexpr int TAG_MUSIC = 2;
    static constexpr int TAG_SOUND = 3;

    /// nullptr when the layout does not load.
    static GUISetting* create(int id, const std::string& layoutFile) {
        return stage::createObject<GUISetting>(id, layoutFile);
    }

    /// Resumes a paused game, then hides as every screen does.
    void hideGUI() override;
    /// Finds the switches, titles them, takes the back key, dims the game behind (a tap there
    /// closes the popup) and pauses a running game. Needs `g_logic` and `g_userInfo`.
    void initGUI() override;
    void onButtonRelease(stage::Ref* sender, int tag) override;
    void onBackKeyPress() override;

    /// The title a switch shows for its current value: what a press will do.
    static const char* musicTitle(int enableMusic) { return enableMusic == 1 ? "Music Off" : "Music On"; }
    static const char* soundTitle(int enableSound) { return enableSound == 1 ? "Sound Off" : "Sound On"; }

private:
    void toggleMusic();
    void toggleSound();
    /// A switch's next value: on (1) becomes off (-1), anything else on.
    static int toggled(int value) { return value == 1 ? -1 : 1; }

    /// Set once the popup starts hiding: further presses and closings do nothing, so one press
    /// toggles once and resumes once.
    bool _closing = false;
    // Found once the layout is built; the layout owns them.
    stage::Button* _musicButton = nullptr;
    stage::Button* _soundButton = nullptr;
};
