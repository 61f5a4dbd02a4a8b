/*
 * Holds one observer for the whole process and shows it each posted event before the screens
 * receive it.
 */
#include "Model/ModelObserver.h"

#include <cassert>
#include <utility>

#include "Model/ModelOutlets.h"

namespace {
ModelObserver* g_observer = nullptr;
}

void ModelObserver::install(ModelObserver* observer) {
    g_observer = observer;
}

ModelObserver* ModelObserver::installed() {
    return g_observer;
}

void ModelObserver::postUIEvent(int event, Payload data) {
    assert(g_uiEvents && "set g_uiEvents (g_layerMgr) before the game model posts UI events");
    if (g_observer) g_observer->onUIEvent(event, data);
    // Moved last, since the observer reads the same payload.
    g_uiEvents->updateUI(event, std::move(data));
}
