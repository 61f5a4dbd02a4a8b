#pragma once

#include <string>

#include "Engine/Screen/BaseLayer.h"

/// The first screen (id 1): plays the studio logo animation once in the middle of the visible
/// area and then asks the screen manager for the loading screen.
class GUILogo : public BaseLayer {
public:
    /// Key of the logo animation in `g_animationMgr`.
    static constexpr const char* kLogoAnimation = "efxLogoStudio";

    /// nullptr when the layout does not load.
    static GUILogo* create(int id, const std::string& layoutFile) {
        return stage::createObject<GUILogo>(id, layoutFile);
    }

    /// Starts the logo; needs `g_animationMgr` with the logo registered and `g_layerMgr`.
    void initGUI() override;
};
