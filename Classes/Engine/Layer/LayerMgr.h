#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Engine/Screen/IMainScreen.h"
#include "Framework/Message/Payload.h"
#include "Model/ModelOutlets.h"

class BaseLayer;
class GUIDialog;

/// The screens' identities (`BaseLayer::getLayerId`).
enum LayerId : int {
    LAYER_LOGO = 1,
    LAYER_LOADING = 2,
    LAYER_GAME = 3,
    LAYER_DIALOG = 101,
    LAYER_SETTING = 102,
    LAYER_END_GAME = 103,
};

/// Decides which screen is on stage: it starts the first scene, replaces the whole scene from one
/// full screen to the next (logo, loading, game), opens popups above the current screen, and
/// relays the frame and the game's UI events to the main screen. One instance, the global
/// `g_layerMgr`. Main thread only.
///
/// The manager keeps a plain pointer to the main screen; the scene graph owns the screens, and a
/// screen that goes away makes the manager forget it.
class LayerMgr : public IUIEvents {
public:
    /// Node tag the manager gives the settings and game-over popups.
    static constexpr int kPopupTag = 103;
    /// Local z-order of the message dialog in the running scene: above every screen.
    static constexpr int kDialogZOrder = 201;
    /// Text key of the notice that the game's files are incomplete.
    static constexpr const char* kMissingFilesText = "MSG_MISSING_FILES";

    /// Makes the screen of `id` from its layout file, or returns nullptr (its own init has said
    /// why). The game registers the one that knows its screens at start-up.
    using ScreenFactory = std::function<BaseLayer*(int id, const std::string& layoutFile)>;

    /// A manager with no main screen. It forgets a main screen that goes away.
    static std::unique_ptr<LayerMgr> create();
    LayerMgr();
    ~LayerMgr() override;
    LayerMgr(const LayerMgr&) = delete;
    LayerMgr& operator=(const LayerMgr&) = delete;

    /// The factory every screen comes from from now on (`createScreen`), for every manager.
    static void setScreenFactory(ScreenFactory factory);

    /// Forwards `dt` (seconds) to the main screen's per-frame update when its id is above 0: the
    /// only per-frame call a screen gets. Called every frame by the application.
    void update(float dt);
    /// Forwards a UI event (id 1000 and above) unchanged to the main screen when its id is 1 or
    /// more; dropped otherwise, and without a main screen.
    void updateUI(int event, Payload data) override;

    /// The main screen if there is one; otherwise the running scene's child tagged 100, or nullptr.
    BaseLayer* getMainLayer() const;
    /// The main screen's id, or -1 without one.
    int getMainLayerId() const;

    /// Makes the logo screen (id 1) the first scene and starts the engine with it, without a
    /// transition. Called once at launch. When the logo cannot be made, the first scene is empty
    /// and shows `showFilesIncomplete()`.
    void runGameScene();
    /// Makes `layer` the main screen at once and changes to a new scene holding it, through black
    /// over 0.3 s. A null `layer` changes nothing.
    void replaceScene(BaseLayer* layer);
    /// `replaceScene` with a new loading screen (2) or game screen (3); other ids change nothing
    /// (one error line); a screen that cannot be made changes nothing but `showFilesIncomplete()`.
    void replaceScene(int id);
    /// `replaceScene(3)`.
    void showGame();
    /// Opens the settings popup (102) above the main screen, tagged 103 (or, when it cannot be
    /// made, `showFilesIncomplete()`).
    void showGUISetting();
    /// Opens the game-over popup (103) above the main screen, tagged 103.
    void showEndGame();
    /// Opens the message dialog (101) with only its close button, above every screen of the
    /// running scene (local z 201). Returns it (the scene owns it), or nullptr when it cannot be
    /// made or no scene runs.
    GUIDialog* showDialogBox(const std::string& text);
    /// The same as a question with OK and Cancel: `callback` gets 1 for OK, 0 for Cancel or a tap on
    /// the backdrop.
    GUIDialog* showDialogBox(const std::string& text, std::function<void(int)> callback);
    /// The notice that the game's files are incomplete, for a screen or picture that did not load.
    GUIDialog* showFilesIncomplete();
    /// Does nothing: the screens localize themselves.
    void localization();

    /// The receiver of UI events from now on, or null for none. A `BaseLayer` given here becomes
    /// the main screen; any other receiver (a stand-in the rules' tests listen with) gets the UI
    /// events only. Not owned.
    void setMainScreen(IMainScreen* screen);
    IMainScreen* getMainScreen() const { return _mainScreen; }
    /// Drops `screen` if it is the main screen; screens call it as they go away.
    void forgetScreen(const IMainScreen* screen);

    /// A new screen of `id` from its layout file (autoreleased), made by the registered factory, or
    /// nullptr after an error line when the id is unknown, no factory is registered or the layout
    /// does not load.
    static BaseLayer* createScreen(int id);
    /// The layout file of screen `id`, or an empty string for an unknown id.
    static std::string layoutFileOf(int id);

private:
    /// Opens a popup made by `createScreen(id)` above the main screen.
    void showPopup(int id);
    /// Adds a new dialog to the running scene after `fill` has given it its text.
    GUIDialog* openDialog(const std::function<void(GUIDialog&)>& fill);

    IMainScreen* _mainScreen = nullptr;
    /// `_mainScreen` when it is a screen, else nullptr.
    BaseLayer* mainLayer = nullptr;
};

/// Created at start-up before the game model; lives until the process ends.
extern std::unique_ptr<LayerMgr> g_layerMgr;
