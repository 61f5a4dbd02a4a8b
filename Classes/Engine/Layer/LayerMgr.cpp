#include "Engine/Layer/LayerMgr.h"

std::unique_ptr<LayerMgr> g_layerMgr;

std::unique_ptr<LayerMgr> LayerMgr::create() {
    return std::make_unique<LayerMgr>();
}

void LayerMgr::updateUI(int event, Payload data) {
    if (_mainScreen) _mainScreen->updateUI(event, std::move(data));
}
