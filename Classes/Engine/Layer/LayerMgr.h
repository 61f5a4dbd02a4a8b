#pragma once

#include <memory>

#include "BaseCode/BaseMessage/Payload.h"
#include "Engine/Layer/IMainScreen.h"

/// Decides which screen is on stage and relays the game's UI events to it. One instance, the
/// global `g_layerMgr`. Main thread only.
class LayerMgr {
public:
    /// A manager with no main screen.
    static std::unique_ptr<LayerMgr> create();

    /// Forwards the event unchanged to the main screen; dropped when there is none.
    void updateUI(int event, Payload data);

    /// The screen that receives UI events from now on, or null for none. Not owned: the screen
    /// clears itself (`setMainScreen(nullptr)`) before it goes away.
    void setMainScreen(IMainScreen* screen) { _mainScreen = screen; }
    IMainScreen* getMainScreen() const { return _mainScreen; }

private:
    IMainScreen* _mainScreen = nullptr;
};

/// Created at start-up before the game model; lives until the process ends.
extern std::unique_ptr<LayerMgr> g_layerMgr;
