/*
 * Moves the game between screens and hands the frame tick and UI events to the current one. A full
 * screen chosen by id comes from the registered factory, is recorded as the main screen and then
 * placed in a new scene. Popups and dialogs are added over what is already there and leave the
 * main screen as it is. Two pointers describe the main screen, one as event receiver and one as
 * layer, and setMainScreen sets both. A screen that goes away reports through the hook installed
 * in the constructor, which clears them.
 */
#include "Engine/Layer/LayerMgr.h"

#include "Engine/Localization/LocalizedString.h"
#include "Engine/Screen/BaseLayer.h"
#include "Engine/Screen/GUIDialog.h"
#include "Framework/Utils/GameLog.h"
#include "Stage/core/Engine.h"
#include "Stage/scene/Scene.h"

std::unique_ptr<LayerMgr> g_layerMgr;

namespace {

LayerMgr::ScreenFactory& screenFactory() {
    // Constructed on the first call, so a factory can be registered before a manager exists.
    static LayerMgr::ScreenFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<LayerMgr> LayerMgr::create() {
    return std::make_unique<LayerMgr>();
}

LayerMgr::LayerMgr() {
    // The hook captures `this`, so it must not outlive the manager; the destructor clears it under
    // the same owner pointer.
    BaseLayer::setGoneHook(this, [this](const IMainScreen* screen) { forgetScreen(screen); });
}

LayerMgr::~LayerMgr() {
    BaseLayer::clearGoneHook(this);
}

void LayerMgr::setScreenFactory(ScreenFactory factory) {
    screenFactory() = std::move(factory);
}

std::string LayerMgr::layoutFileOf(int id) {
    switch (id) {
        case LAYER_LOGO:
            return "res/GUILogo.csb";
        case LAYER_LOADING:
            return "res/GUILoading.csb";
        case LAYER_GAME:
            return "res/GUIGame.csb";
        case LAYER_DIALOG:
            return "res/GUIDialog.csb";
        case LAYER_SETTING:
            return "res/GUISetting.csb";
        case LAYER_END_GAME:
            return "res/GUIEndGame.csb";
        default:
            return "";
    }
}

BaseLayer* LayerMgr::createScreen(int id) {
    const std::string file = layoutFileOf(id);
    if (file.empty()) {
        LOG_ERROR("no screen has the id %d", id);
        return nullptr;
    }
    if (!screenFactory()) {
        LOG_ERROR("screen %d not made: no screen factory is registered", id);
        return nullptr;
    }
    // The screen's own init has logged why it could not be made.
    return screenFactory()(id, file);
}

void LayerMgr::update(float dt) {
    if (mainLayer && mainLayer->getLayerId() > 0) mainLayer->update(dt);
}

void LayerMgr::updateUI(int event, Payload data) {
    if (mainLayer) {
        // A layer with an id below 1 loses the event here. It does not get it through
        // `_mainScreen` below, which serves receivers that are not layers.
        if (mainLayer->getLayerId() >= 1) mainLayer->updateUI(event, std::move(data));
        return;
    }
    if (_mainScreen) _mainScreen->updateUI(event, std::move(data));
}

BaseLayer* LayerMgr::getMainLayer() const {
    if (mainLayer) return mainLayer;
    stage::Scene* scene = stage::Engine::instance().getRunningScene();
    // The cast also turns a tagged child that is not a BaseLayer into nullptr.
    return scene ? dynamic_cast<BaseLayer*>(scene->getChildByTag(BaseLayer::kScreenTag)) : nullptr;
}

int LayerMgr::getMainLayerId() const {
    return mainLayer ? mainLayer->getLayerId() : -1;
}

void LayerMgr::setMainScreen(IMainScreen* screen) {
    _mainScreen = screen;
    // Gives nullptr both for a null `screen` and for a receiver that is not a layer, so this
    // pointer cannot keep naming the previous screen.
    mainLayer = dynamic_cast<BaseLayer*>(screen);
}

void LayerMgr::forgetScreen(const IMainScreen* screen) {
    // Compared by address: when the loading screen goes away after the game screen has taken over,
    // it no longer matches and its successor stays in place.
    if (screen && screen == _mainScreen) setMainScreen(nullptr);
}

void LayerMgr::runGameScene() {
    BaseLayer* logo = createScreen(LAYER_LOGO);
    stage::Scene* scene = stage::Scene::create();
    if (logo) {
        setMainScreen(logo);
        scene->addChild(logo);
    }
    // Has to come before the notice below, because openDialog looks for a running scene to attach
    // to.
    stage::Engine::instance().runWithScene(scene);
    // Without its first screen the game cannot go on: an empty scene says why.
    if (!logo) showFilesIncomplete();
}

void LayerMgr::replaceScene(BaseLayer* layer) {
    if (!layer) return;
    setMainScreen(layer);
    stage::Scene* scene = stage::Scene::create();
    scene->addChild(layer);
    stage::Engine::instance().replaceScene(scene);
}

void LayerMgr::replaceScene(int id) {
    if (id != LAYER_LOADING && id != LAYER_GAME) {
        LOG_ERROR("replaceScene: screen %d is not a full screen", id);
        return;
    }
    BaseLayer* screen = createScreen(id);
    if (!screen) {
        showFilesIncomplete();
        return;
    }
    replaceScene(screen);
}

void LayerMgr::showGame() {
    replaceScene(LAYER_GAME);
}

void LayerMgr::showPopup(int id) {
    BaseLayer* parent = getMainLayer();
    if (!parent) {
        LOG_ERROR("popup %d not opened: no screen is on stage", id);
        return;
    }
    BaseLayer* popup = createScreen(id);
    if (!popup) {
        showFilesIncomplete();
        return;
    }
    // The popup is not passed to setMainScreen, so ticks and UI events keep going to the screen
    // beneath it.
    popup->setTag(kPopupTag);
    popup->showGUI();
    parent->addChild(popup);
}

void LayerMgr::showGUISetting() {
    showPopup(LAYER_SETTING);
}

void LayerMgr::showEndGame() {
    showPopup(LAYER_END_GAME);
}

GUIDialog* LayerMgr::openDialog(const std::function<void(GUIDialog&)>& fill) {
    stage::Scene* scene = stage::Engine::instance().getRunningScene();
    if (!scene) {
        LOG_ERROR("dialog not opened: no scene is running");
        return nullptr;
    }
    // The downcast is unchecked: the registered factory must return a GUIDialog for LAYER_DIALOG.
    auto* dialog = static_cast<GUIDialog*>(createScreen(LAYER_DIALOG));
    // Returns without calling showFilesIncomplete(), which opens a dialog through this same method
    // and would recurse.
    if (!dialog) return nullptr;
    fill(*dialog);
    scene->addChild(dialog, kDialogZOrder);
    return dialog;
}

GUIDialog* LayerMgr::showDialogBox(const std::string& text) {
    return openDialog([&](GUIDialog& dialog) { dialog.showDialogClose(text); });
}

GUIDialog* LayerMgr::showDialogBox(const std::string& text, std::function<void(int)> callback) {
    // Capturing by reference and moving the callback out both rely on openDialog running `fill` at
    // most once, before it returns.
    return openDialog([&](GUIDialog& dialog) { dialog.showDialog(text, std::move(callback)); });
}

GUIDialog* LayerMgr::showFilesIncomplete() {
    return showDialogBox(LocalizedString::getLocalization(kMissingFilesText));
}

void LayerMgr::localization() {}
