/*
 * Maps each screen id to the class that implements it and hands that mapping to the layer manager
 * as a callback.
 */
#include "Game/View/GameScreens.h"

#include "Engine/GUI/GUILoading.h"
#include "Engine/GUI/GUILogo.h"
#include "Engine/Layer/LayerMgr.h"
#include "Engine/Screen/GUIDialog.h"
#include "Framework/Utils/GameLog.h"
#include "Game/View/GUIEndGame.h"
#include "Game/View/GUIGame.h"
#include "Game/View/GUISetting.h"

void GameScreens::install() {
    LayerMgr::setScreenFactory(&GameScreens::create);
}

BaseLayer* GameScreens::create(int id, const std::string& layoutFile) {
    // A new screen needs its own case here, or its id ends in the error branch. Each class's own
    // `create` does the building, so a null from it is passed on without a log line here.
    switch (id) {
        case LAYER_LOGO:
            return GUILogo::create(id, layoutFile);
        case LAYER_LOADING:
            return GUILoading::create(id, layoutFile);
        case LAYER_GAME:
            return GUIGame::create(id, layoutFile);
        case LAYER_DIALOG:
            return GUIDialog::create(id, layoutFile);
        case LAYER_SETTING:
            return GUISetting::create(id, layoutFile);
        case LAYER_END_GAME:
            return GUIEndGame::create(id, layoutFile);
        default:
            LOG_ERROR("no screen has the id %d", id);
            return nullptr;
    }
}
