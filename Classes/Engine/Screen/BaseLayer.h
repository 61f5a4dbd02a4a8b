#pragma once

#include <functional>
#include <string>

#include "Engine/Screen/IMainScreen.h"
#include "Framework/Message/Payload.h"
#include "Stage/math/Color3B.h"
#include "Stage/scene/Layer.h"
#include "Stage/ui/TextField.h"
#include "Stage/ui/Widget.h"

namespace stage {
class Button;
class FiniteTimeAction;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class ImageView;
class Text;
class Touch;
}  // namespace stage

class ModalLayer;

/// The base of every screen and popup: a full-screen layer that loads one layout file, centres it
/// on the visible area, rescales its nodes by their custom property, wires its buttons and text
/// fields to the handlers below, and shows and hides itself with a scale-and-fade transition,
/// optionally over a dimmed backdrop (`enableFog`).
///
/// Build a screen in two phases: `create(id, layoutFile)` runs `init(id, layoutFile)`, which loads
/// and wires the layout and then calls `initGUI()` and `localization()`; it returns nullptr when
/// the layout does not load (one error line naming the file), so callers test for null. The
/// screen belongs to the scene graph once added. Main thread only.
class BaseLayer : public stage::Layer, public IMainScreen {
public:
    /// Node tag every screen carries after `init`.
    static constexpr int kScreenTag = 100;
    /// Seconds of the entry and exit transitions.
    static constexpr float kTransitionSeconds = 0.25f;
    /// Opacity the backdrop fades to on entry.
    static constexpr int kFogOpacity = 150;
    /// Played on every button release, through the game sound facade (which obeys the switch).
    static constexpr const char* kClickSound = "sound/ButtonClick.mp3";

    /// A screen with layout `layoutFile` (found through the search paths) and id `id`; nullptr when
    /// the layout does not load.
    static BaseLayer* create(int id, const std::string& layoutFile) {
        return stage::createObject<BaseLayer>(id, layoutFile);
    }
    /// A screen without a layout.
    static BaseLayer* create(int id) { return stage::createObject<BaseLayer>(id); }

    BaseLayer();
    ~BaseLayer() override;

    /// What is told, with the screen, as each screen goes away: the one who keeps a plain pointer
    /// to a screen (the screen manager) forgets it there. One hook for all screens; `owner` names
    /// who set it, and `clearGoneHook` clears it only for that owner, so a manager that replaces
    /// another keeps its own hook.
    using GoneHook = std::function<void(const IMainScreen*)>;
    static void setGoneHook(const void* owner, GoneHook hook);
    static void clearGoneHook(const void* owner);

    // --- Hooks the screens override, in this order -----------------------------------------------

    /// A UI event relayed by the screen manager (ids 1000 and above); the base ignores it. Copy
    /// from `payload` what is needed before returning.
    void updateUI(int id, Payload payload) override;
    /// The app went to the background / came back; nothing calls them, the base does nothing.
    virtual void onAppBackground();
    virtual void onAppForeground();
    /// The entry transition: the backdrop, if any, fades to 150 over 0.25 s while the layout grows
    /// from scale 0 to 1 (eased back-out) and fades in; then `afterShowGUI()`.
    virtual void showGUI();
    /// The exit transition: the backdrop fades out while the layout shrinks to 0 (eased back-in)
    /// and fades out over 0.25 s; then touches off, `afterHideGUI()` and removal from the parent.
    virtual void hideGUI();
    /// Layer set-up, tag 100, `layerId = id`, `loadGUI`, `analyzeControl(rootNode)`, `initGUI()`,
    /// `localization()`. False when the layout does not load.
    virtual bool init(int id, const std::string& layoutFile);
    /// The same without a layout.
    virtual bool init(int id);
    /// Looks up controls and fills texts; runs after the layout is wired and rescaled.
    virtual void initGUI();
    /// Puts localized texts on controls; runs after `initGUI`.
    virtual void localization();
    /// Button phases, with the button's node tag read when the event arrives. The base logs began
    /// and release. `onButtonRelease` is where screens act on their buttons.
    virtual void onButtonBegan(stage::Ref* sender, int tag);
    virtual void onButtonMoved(stage::Ref* sender, int tag);
    virtual void onButtonRelease(stage::Ref* sender, int tag);
    /// The entry transition finished / the exit transition finished (just before removal).
    virtual void afterShowGUI();
    virtual void afterHideGUI();
    /// The back key was released; needs `enableKeyBack()`.
    virtual void onBackKeyPress();
    /// Touch phases of widgets wired by `enableTouchControl`.
    virtual void onControlTouchBegan(stage::Ref* sender, int tag);
    virtual void onControlTouchMoved(stage::Ref* sender, int tag);
    virtual void onControlTouchEnded(stage::Ref* sender, int tag);
    virtual void onControlTouchCanceled(stage::Ref* sender, int tag);
    /// Called once for every button of the layout, after its handler is attached.
    virtual void customButton(stage::Button* button);

    /// Raw touches, heard only after `setTouchEnable(true)`. Began returns true: the screen claims
    /// every touch that reaches it. Locations in design points.
    virtual bool onTouchBegan(const stage::Touch& touch);
    virtual void onTouchMoved(const stage::Touch& touch);
    virtual void onTouchEnded(const stage::Touch& touch);

    void onEnter() override;
    void onExit() override;
    /// The frame the screen manager relays to the main screen; the base does nothing.
    void update(float dt) override;

    // --- Control lookups: `parent` null means `rootNode`; nullptr when nothing matches ------------

    /// The widget named `name`: the engine's widget search from `parent` (itself first, then down
    /// through widget children only); failing that, `getControlByName(name)` from the root.
    stage::Widget* getControl(const std::string& name, stage::Node* parent = nullptr) const;
    /// `getControl`, typed; nullptr when the control found is of another type.
    stage::Button* getButton(const std::string& name, stage::Node* parent = nullptr) const;
    stage::Text* getLabel(const std::string& name, stage::Node* parent = nullptr) const;
    stage::TextField* getTextField(const std::string& name, stage::Node* parent = nullptr) const;
    stage::ImageView* getImage(const std::string& name, stage::Node* parent = nullptr) const;
    /// The first descendant of `parent` (not `parent` itself) named `name`, depth first in child
    /// order, through every kind of node. A null `parent` gives nullptr.
    stage::Node* getControlByName(const std::string& name, stage::Node* parent) const;
    stage::Node* getControlByName(const std::string& name) const { return getControlByName(name, rootNode); }
    /// The engine's widget search by tag under `parent` only, with no fallback.
    stage::Widget* getControl(int tag, stage::Node* parent = nullptr) const;
    /// The first button tagged `tag` among the descendants of `parent`, depth first. Unlike the
    /// search above, it does not look inside a button: a button with another tag ends its branch.
    stage::Button* getButton(int tag, stage::Node* parent = nullptr) const;

    // --- Widget utilities -------------------------------------------------------------------------

    /// A button of three picture files with `tag`, press zoom and touch swallowing on, wired to the
    /// button handlers and added to the screen; nullptr when the normal picture does not load.
    stage::Button* addButton(int tag, const std::string& normalImage, const std::string& pressedImage,
                             const std::string& disabledImage);
    /// Makes any widget behave as a button: touch and swallowing on, the button handlers wired.
    void makeButtonFromImage(stage::Widget* widget);
    /// Wires a widget (when not null) to the `onControlTouch…` hooks.
    void enableTouchControl(stage::Widget* widget);
    /// Makes `node` draw with the grayscale shader ("shaders/shaderGray.vsh" / ".fsh"); a missing
    /// shader file leaves it as it is (one log line).
    void setImageGrayScale(stage::Node* node);

    int getLayerId() const { return layerId; }
    void setLayerId(int id) { layerId = id; }
    /// The root of the loaded layout, or nullptr for a screen without one.
    stage::Node* getRootNode() const { return rootNode; }
    /// The backdrop made by `enableFog`, or nullptr.
    ModalLayer* getFog() const { return fog; }

    // --- Backdrop, back key, touches --------------------------------------------------------------

    /// On: a backdrop of black at `opacity` behind the layout (local z -1), with `callback` as its
    /// tap callback when not empty; nothing changes when there is one already. Off: removes it.
    void enableFog(bool on, float opacity, std::function<void()> callback = {});
    /// The same with a colour.
    void enableFog(bool on, const stage::Color3B& colour, float opacity, std::function<void()> callback = {});
    /// Calls `onBackKeyPress()` whenever the back key (or Escape) is released while the screen is
    /// on stage. Screens call it once, in `initGUI`; later calls change nothing.
    void enableKeyBack();
    /// Routes raw touches to `onTouchBegan/Moved/Ended` (swallowing those claimed), or stops.
    void setTouchEnable(bool on);

protected:
    /// Loads the layout into `rootNode` and centres it on the visible area, re-running its
    /// percentages against the visible size. False (and one error line) when it does not load.
    bool loadGUI(const std::string& layoutFile);
    /// Pre-order over `node` and its descendants: cascading opacity on, `detechControl`,
    /// `analyzeScale`. Walks copies of the child lists, so handlers may change the tree.
    void analyzeControl(stage::Node* node);
    /// Wires a node by its exact type: a button gets the press zoom, the button handlers and
    /// `customButton`; a text field keeps its layout size and gets `textFieldEvent`.
    void detechControl(stage::Node* node);
    /// Sets the node's scale from its custom property: "" uniform, "scale" each axis stretched,
    /// "scaleX"/"scaleY" that axis uniform, anything else left alone.
    void analyzeScale(stage::Node* node);

    void onButtonTouchEventHandler(stage::Ref* sender, stage::TouchEventType type);
    void onControlTouchEventHandler(stage::Ref* sender, stage::TouchEventType type);
    /// Moves a field up by half its height while it holds the keyboard, and back when it lets go.
    void textFieldEvent(stage::Ref* sender, stage::TextFieldEventType type);

    ModalLayer* fog = nullptr;
    int layerId = -1;
    /// min(visible width / design width, 1): unmarked nodes and single-axis marks.
    float uniformScale;
    /// visible width / design width, visible height / design height: nodes marked "scale".
    float fitScaleX;
    float fitScaleY;
    stage::Node* rootNode = nullptr;
    stage::EventListenerTouchOneByOne* touchListener = nullptr;
    stage::EventListenerKeyboard* keyListener = nullptr;

private:
    /// The part of both `init`s before the layout: the engine layer, tag 100, the id.
    bool initLayer(int id);
    /// Runs `layoutAction` and then `then` on `rootNode`; a screen without a layout just waits as
    /// long before `then`.
    void runTransition(stage::FiniteTimeAction* layoutAction, std::function<void()> then);
};
