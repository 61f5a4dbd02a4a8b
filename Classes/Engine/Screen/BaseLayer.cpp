/*
 * Builds a screen from a layout file and runs it from entry to removal. Loading centres the tree,
 * then one walk over it wires buttons and text fields and fits scales, and only after that do the
 * initGUI and localization hooks run, so overrides find finished controls. Button and control
 * events pass through two dispatchers that turn the sender into its node tag and call the matching
 * virtual hook. The fog, touchListener and keyListener pointers double as on/off state: null means
 * off. The destructor reports each screen to one process-wide hook, for holders of plain pointers.
 */
#include "Engine/Screen/BaseLayer.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>
#include <vector>

#include "Engine/Screen/ModalLayer.h"
#include "Engine/Screen/TreeFadeIn.h"
#include "Engine/Screen/TreeFadeOut.h"
#include "Engine/Sound/GameSound.h"
#include "Framework/Utils/GameLog.h"
#include "Stage/actions/CallFunc.h"
#include "Stage/actions/DelayTime.h"
#include "Stage/actions/EaseBackIn.h"
#include "Stage/actions/EaseBackOut.h"
#include "Stage/actions/FadeOut.h"
#include "Stage/actions/FadeTo.h"
#include "Stage/actions/MoveTo.h"
#include "Stage/actions/ScaleTo.h"
#include "Stage/actions/Sequence.h"
#include "Stage/actions/Spawn.h"
#include "Stage/base/RefPtr.h"
#include "Stage/core/Engine.h"
#include "Stage/input/EventListenerKeyboard.h"
#include "Stage/input/EventListenerTouchOneByOne.h"
#include "Stage/render/ShaderProgram.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/LayoutInfo.h"
#include "Stage/ui/LayoutReader.h"
#include "Stage/ui/Text.h"

namespace {

// The design resolution the layouts are made for.
constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;

constexpr float kKeyboardUpSeconds = 0.225f;
constexpr float kKeyboardDownSeconds = 0.175f;

// The single hook shared by all screens. The owner pointer is only compared, never dereferenced,
// so it may name an object that is already gone.
struct GoneHookSlot {
    const void* owner = nullptr;
    BaseLayer::GoneHook hook;
};

// A function's static, so that screens released while the process ends still find it.
GoneHookSlot& goneHookSlot() {
    static GoneHookSlot slot;
    return slot;
}

// A null sender, or one that is not a node, yields kInvalidTag, since dynamic_cast gives null for
// both; the hooks are then still called, with that tag.
int tagOf(stage::Ref* sender) {
    auto* node = dynamic_cast<stage::Node*>(sender);
    return node ? node->getTag() : stage::Node::kInvalidTag;
}

}  // namespace

// The factors are worked out once here, so the view needs its visible size before a screen is
// constructed. A visible area of 540 x 1280 gives fitScaleX 0.75, fitScaleY 1 and uniformScale
// 0.75; one of 1080 x 1920 gives 1.5, 1.5 and, because of the cap, 1.
BaseLayer::BaseLayer() {
    const stage::Size visible = stage::Engine::instance().view().getVisibleSize();
    fitScaleX = visible.width / kDesignWidth;
    fitScaleY = visible.height / kDesignHeight;
    uniformScale = std::min(fitScaleX, 1.0f);
}

// Both listeners hold lambdas that capture this screen, so they must leave the dispatcher before
// the object is gone. The hook runs when the derived parts are already destroyed: it should
// compare the pointer, not call into the screen.
BaseLayer::~BaseLayer() {
    stage::EventDispatcher& dispatcher = stage::Engine::instance().eventDispatcher();
    if (touchListener) dispatcher.removeEventListener(touchListener);
    if (keyListener) dispatcher.removeEventListener(keyListener);
    // The manager keeps a plain pointer to the main screen; it must not outlive the screen.
    if (const GoneHookSlot& slot = goneHookSlot(); slot.hook) slot.hook(this);
}

void BaseLayer::setGoneHook(const void* owner, GoneHook hook) {
    goneHookSlot() = {owner, std::move(hook)};
}

void BaseLayer::clearGoneHook(const void* owner) {
    if (goneHookSlot().owner == owner) goneHookSlot() = {};
}

// --- Initialisation and layout -------------------------------------------------------------------

bool BaseLayer::initLayer(int id) {
    if (!Layer::init()) return false;
    setTag(kScreenTag);
    layerId = id;
    return true;
}

bool BaseLayer::init(int id, const std::string& layoutFile) {
    if (!initLayer(id)) return false;
    if (!loadGUI(layoutFile)) {
        LOG_ERROR("screen %d not created: its layout '%s' did not load", id, layoutFile.c_str());
        return false;
    }
    // The walk sets the root's scale too, so it must come before initGUI: one that starts showGUI,
    // as GUIDialog's does, would otherwise have its zero starting scale overwritten.
    analyzeControl(rootNode);
    initGUI();
    localization();
    return true;
}

bool BaseLayer::init(int id) {
    if (!initLayer(id)) return false;
    initGUI();
    localization();
    return true;
}

bool BaseLayer::loadGUI(const std::string& layoutFile) {
    const stage::View& view = stage::Engine::instance().view();
    const stage::Vec2 origin = view.getVisibleOrigin();
    const stage::Size visible = view.getVisibleSize();
    stage::Node* root = stage::LayoutReader::load(layoutFile);
    if (!root) return false;
    rootNode = root;
    // The centred anchor makes the transitions scale the layout about the middle of the visible
    // area. With origin (0, 0) and a visible size of 720 x 1280 the root lands at (360, 640).
    rootNode->setAnchorPoint(stage::Vec2(0.5f, 0.5f));
    rootNode->setPosition(origin + stage::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    // Sets the visible size as the root's content size and re-runs the percentages under it.
    stage::LayoutReader::relayout(rootNode, visible);
    addChild(rootNode);
    rootNode->setCascadeOpacityEnabled(true);
    return true;
}

void BaseLayer::analyzeControl(stage::Node* node) {
    node->setCascadeOpacityEnabled(true);
    detechControl(node);
    analyzeScale(node);
    // The copy is taken after detechControl, so children that customButton adds under its own
    // button are walked too, while siblings added during the loop are not. RefPtr keeps a child
    // alive even if a handler removes it before its turn.
    const std::vector<stage::RefPtr<stage::Node>> children(node->getChildren().begin(),
                                                           node->getChildren().end());
    for (const stage::RefPtr<stage::Node>& child : children) analyzeControl(child.get());
}

void BaseLayer::detechControl(stage::Node* node) {
    // The exact type decides: a widget derived from a button or a text field is left alone.
    if (typeid(*node) == typeid(stage::Button)) {
        auto* button = static_cast<stage::Button*>(node);
        button->setPressZoomEnabled(true);
        button->addTouchEventListener([this](stage::Ref* sender, stage::TouchEventType type) {
            onButtonTouchEventHandler(sender, type);
        });
        // analyzeScale follows for the same node, so a scale set in customButton is overwritten on
        // the axes that the node's mark covers.
        customButton(button);
    } else if (typeid(*node) == typeid(stage::TextField)) {
        auto* field = static_cast<stage::TextField*>(node);
        field->setKeepLayoutSize(true);
        field->addEventListener(
            [this](stage::Ref* sender, stage::TextFieldEventType type) { textFieldEvent(sender, type); });
    }
}

// The scale is set, not multiplied, so a layout's own value is lost on the axes written here. On a
// 540 x 1280 view an unmarked node gets 0.75 on both axes, "scale" gives 0.75 and 1, and "scaleX"
// gives 0.75 across and leaves y alone.
void BaseLayer::analyzeScale(stage::Node* node) {
    const std::string& mark = stage::LayoutInfo::customPropertyOf(node);
    if (mark.empty()) {
        node->setScale(uniformScale);
    } else if (mark == "scale") {
        node->setScale(fitScaleX, fitScaleY);
    } else if (mark == "scaleX") {
        node->setScaleX(uniformScale);
    } else if (mark == "scaleY") {
        node->setScaleY(uniformScale);
    }
}

// --- Hooks ---------------------------------------------------------------------------------------

void BaseLayer::updateUI(int, Payload) {}
void BaseLayer::onAppBackground() {}
void BaseLayer::onAppForeground() {}
void BaseLayer::initGUI() {}
void BaseLayer::localization() {}

void BaseLayer::onButtonBegan(stage::Ref*, int) {
    LOG_INFO("BaseLayer::onButtonBegan");
}

void BaseLayer::onButtonMoved(stage::Ref*, int) {}

void BaseLayer::onButtonRelease(stage::Ref*, int) {
    LOG_INFO("BaseLayer::endedTouch");
}

void BaseLayer::afterShowGUI() {}
void BaseLayer::afterHideGUI() {}
void BaseLayer::onBackKeyPress() {}
void BaseLayer::onControlTouchBegan(stage::Ref*, int) {}
void BaseLayer::onControlTouchMoved(stage::Ref*, int) {}
void BaseLayer::onControlTouchEnded(stage::Ref*, int) {}
void BaseLayer::onControlTouchCanceled(stage::Ref*, int) {}
void BaseLayer::customButton(stage::Button*) {}

bool BaseLayer::onTouchBegan(const stage::Touch&) {
    return true;
}

void BaseLayer::onTouchMoved(const stage::Touch&) {}
void BaseLayer::onTouchEnded(const stage::Touch&) {}

void BaseLayer::onEnter() {
    Layer::onEnter();
    LOG_INFO("BaseLayer onEnter %d", layerId);
}

void BaseLayer::onExit() {
    Layer::onExit();
    LOG_INFO("BaseLayer onExit %d", layerId);
}

void BaseLayer::update(float) {}

// --- Transitions ---------------------------------------------------------------------------------

void BaseLayer::runTransition(stage::FiniteTimeAction* layoutAction, std::function<void()> then) {
    stage::CallFunc* call = stage::CallFunc::create(std::move(then));
    if (rootNode) {
        rootNode->runAction(stage::Sequence::create({layoutAction, call}));
    } else {
        runAction(stage::Sequence::create({stage::DelayTime::create(kTransitionSeconds), call}));
    }
}

// Backdrop and layout are first put at opacity 0 and scale 0, so that both grow from nothing. The
// backdrop ends at kFogOpacity whatever opacity enableFog was given, and only the layout's
// sequence leads to afterShowGUI.
void BaseLayer::showGUI() {
    LOG_INFO("BaseLayer showGUI");
    if (fog) {
        fog->setOpacity(0);
        fog->runAction(stage::FadeTo::create(kTransitionSeconds, kFogOpacity));
    }
    if (rootNode) rootNode->setScale(0.0f);
    runTransition(
        stage::Spawn::create({stage::EaseBackOut::create(stage::ScaleTo::create(kTransitionSeconds, 1.0f)),
                              TreeFadeIn::create(kTransitionSeconds)}),
        [this] { afterShowGUI(); });
}

void BaseLayer::hideGUI() {
    LOG_INFO("BaseLayer hideGUI");
    if (fog) fog->runAction(stage::FadeOut::create(kTransitionSeconds));
    runTransition(
        stage::Spawn::create({stage::EaseBackIn::create(stage::ScaleTo::create(kTransitionSeconds, 0.0f)),
                              TreeFadeOut::create(kTransitionSeconds)}),
        [this] {
            // Removal comes last because the parent may hold the final reference: after it no
            // member may be used. afterHideGUI therefore still finds the screen in the tree.
            setTouchEnable(false);
            afterHideGUI();
            removeFromParent();
        });
}

// --- Lookups -------------------------------------------------------------------------------------

stage::Widget* BaseLayer::getControl(const std::string& name, stage::Node* parent) const {
    // A widget below a plain node is missed by the engine's search and found by the fallback. The
    // fallback stops at the first node of that name, so a non-widget there gives nullptr even if a
    // widget with the same name comes later.
    if (stage::Widget* found = stage::Widget::findByName(parent ? parent : rootNode, name)) return found;
    // The fallback always starts again from the root, whatever `parent` was.
    return dynamic_cast<stage::Widget*>(getControlByName(name, rootNode));
}

stage::Button* BaseLayer::getButton(const std::string& name, stage::Node* parent) const {
    return dynamic_cast<stage::Button*>(getControl(name, parent));
}

stage::Text* BaseLayer::getLabel(const std::string& name, stage::Node* parent) const {
    return dynamic_cast<stage::Text*>(getControl(name, parent));
}

stage::TextField* BaseLayer::getTextField(const std::string& name, stage::Node* parent) const {
    return dynamic_cast<stage::TextField*>(getControl(name, parent));
}

stage::ImageView* BaseLayer::getImage(const std::string& name, stage::Node* parent) const {
    return dynamic_cast<stage::ImageView*>(getControl(name, parent));
}

stage::Node* BaseLayer::getControlByName(const std::string& name, stage::Node* parent) const {
    if (!parent) return nullptr;
    // A child is tested before its own subtree, and that subtree before the next sibling. If two
    // nodes share a name, the earlier branch wins even when its match lies deeper.
    for (stage::Node* child : parent->getChildren()) {
        if (child->getName() == name) return child;
        if (stage::Node* found = getControlByName(name, child)) return found;
    }
    return nullptr;
}

stage::Widget* BaseLayer::getControl(int tag, stage::Node* parent) const {
    return stage::Widget::findByTag(parent ? parent : rootNode, tag);
}

// Buttons of a derived class are walked through but never returned, as the typeid test wants
// exactly stage::Button. The lookup by name is wider: its dynamic_cast accepts derived buttons
// too.
stage::Button* BaseLayer::getButton(int tag, stage::Node* parent) const {
    stage::Node* start = parent ? parent : rootNode;
    if (!start) return nullptr;
    for (stage::Node* child : start->getChildren()) {
        if (typeid(*child) == typeid(stage::Button)) {
            // A button ends its branch: one nested inside another is never found.
            if (child->getTag() == tag) return static_cast<stage::Button*>(child);
            continue;
        }
        if (stage::Button* found = getButton(tag, child)) return found;
    }
    return nullptr;
}

// --- Events --------------------------------------------------------------------------------------

void BaseLayer::onButtonTouchEventHandler(stage::Ref* sender, stage::TouchEventType type) {
    const int tag = tagOf(sender);
    switch (type) {
        case stage::TouchEventType::Began:
            onButtonBegan(sender, tag);
            break;
        case stage::TouchEventType::Moved:
            onButtonMoved(sender, tag);
            break;
        case stage::TouchEventType::Ended:
            // g_gameSound must exist by the first release; the assert checks that only where
            // NDEBUG is not defined. The click is played before the hook, so it comes first even
            // when onButtonRelease closes the screen.
            assert(g_gameSound && "create g_gameSound before a screen takes button presses");
            g_gameSound->playEffectSound(kClickSound);
            onButtonRelease(sender, tag);
            break;
        // A cancelled press reaches no hook and makes no sound, so whatever an override starts in
        // onButtonBegan gets no closing call in that case.
        case stage::TouchEventType::Canceled:
            break;
    }
}

void BaseLayer::onControlTouchEventHandler(stage::Ref* sender, stage::TouchEventType type) {
    const int tag = tagOf(sender);
    switch (type) {
        case stage::TouchEventType::Began:
            onControlTouchBegan(sender, tag);
            break;
        case stage::TouchEventType::Moved:
            onControlTouchMoved(sender, tag);
            break;
        case stage::TouchEventType::Ended:
            assert(g_gameSound && "create g_gameSound before a screen takes control touches");
            g_gameSound->playEffectSound(kClickSound);
            onControlTouchEnded(sender, tag);
            break;
        // Unlike a button, a control reports the cancel, so an override can undo here what it did
        // in onControlTouchBegan.
        case stage::TouchEventType::Canceled:
            onControlTouchCanceled(sender, tag);
            break;
    }
}

void BaseLayer::textFieldEvent(stage::Ref* sender, stage::TextFieldEventType type) {
    auto* field = dynamic_cast<stage::TextField*>(sender);
    if (!field || !rootNode) return;
    const stage::Size root = rootNode->getContentSize();
    // Both moves end at fixed points measured from the root's centre, not from where the field is,
    // so repeated focus changes do not add up. For a 720 x 1280 root and a field 80 high: up to
    // (360, 680), back to (360, 640).
    const stage::Vec2 centre(root.width * 0.5f, root.height * 0.5f);
    if (type == stage::TextFieldEventType::AttachWithIME) {
        const float lift = field->getContentSize().height * 0.5f;
        field->runAction(stage::MoveTo::create(kKeyboardUpSeconds, centre + stage::Vec2(0.0f, lift)));
    } else if (type == stage::TextFieldEventType::DetachWithIME) {
        field->runAction(stage::MoveTo::create(kKeyboardDownSeconds, centre));
    }
}

// --- Widget utilities ----------------------------------------------------------------------------

stage::Button* BaseLayer::addButton(int tag, const std::string& normalImage, const std::string& pressedImage,
                                    const std::string& disabledImage) {
    stage::Button* button = stage::Button::create(normalImage, pressedImage, disabledImage);
    if (!button) return nullptr;
    button->setTag(tag);
    button->setPressZoomEnabled(true);
    button->setSwallowTouches(true);
    button->addTouchEventListener(
        [this](stage::Ref* sender, stage::TouchEventType type) { onButtonTouchEventHandler(sender, type); });
    // The button goes on the screen itself, not under rootNode, so the transitions do not scale it
    // and lookups that start at the root do not find it. It also skips the layout walk: no
    // customButton call and no fitted scale.
    addChild(button);
    return button;
}

// The listener captures this screen, so the widget must not deliver touches after the screen is
// gone.
void BaseLayer::makeButtonFromImage(stage::Widget* widget) {
    if (!widget) return;
    widget->setTouchEnabled(true);
    widget->setSwallowTouches(true);
    widget->addTouchEventListener(
        [this](stage::Ref* sender, stage::TouchEventType type) { onButtonTouchEventHandler(sender, type); });
}

void BaseLayer::enableTouchControl(stage::Widget* widget) {
    if (!widget) return;
    widget->setTouchEnabled(true);
    widget->setSwallowTouches(true);
    widget->addTouchEventListener(
        [this](stage::Ref* sender, stage::TouchEventType type) { onControlTouchEventHandler(sender, type); });
}

void BaseLayer::setImageGrayScale(stage::Node* node) {
    if (!node) return;
    // The program binds the engine's attribute names to their fixed locations and the renderer
    // sets its uniforms when it builds it on first draw.
    stage::ShaderProgram* program =
        stage::ShaderProgram::create("shaders/shaderGray.vsh", "shaders/shaderGray.fsh");
    if (program) node->setShaderProgram(program);
}

// --- Backdrop, back key, touches -----------------------------------------------------------------

void BaseLayer::enableFog(bool on, float opacity, std::function<void()> callback) {
    enableFog(on, stage::Color3B::black(), opacity, std::move(callback));
}

void BaseLayer::enableFog(bool on, const stage::Color3B& colour, float opacity,
                          std::function<void()> callback) {
    if (!on) {
        if (fog) {
            // The pointer must be cleared along with the removal: showGUI and hideGUI test it
            // before they animate, and the next enableFog(true) builds a new backdrop only when it
            // is null.
            removeChild(fog);
            fog = nullptr;
        }
        return;
    }
    if (fog) return;
    fog = ModalLayer::create(colour, opacity);
    if (!fog) return;
    addChild(fog, -1);
    if (callback) fog->setCallback(std::move(callback));
}

// The guard keeps a second listener from being registered, which would call onBackKeyPress twice
// for one release. In this class only the destructor takes the listener off again.
void BaseLayer::enableKeyBack() {
    if (keyListener) return;
    keyListener = stage::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](stage::KeyCode code) {
        if (code == stage::KeyCode::Back) onBackKeyPress();
    };
    stage::Engine::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(keyListener, this);
}

// Repeated calls with the same value change nothing. Setting the pointer to null after removal
// lets touches be turned on again with a fresh listener and keeps the destructor from removing the
// old one twice.
void BaseLayer::setTouchEnable(bool on) {
    stage::EventDispatcher& dispatcher = stage::Engine::instance().eventDispatcher();
    if (!on) {
        if (touchListener) {
            dispatcher.removeEventListener(touchListener);
            touchListener = nullptr;
        }
        return;
    }
    if (touchListener) return;
    LOG_INFO("SET TOUCH");
    touchListener = stage::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](const stage::Touch& touch) { return onTouchBegan(touch); };
    touchListener->onTouchMoved = [this](const stage::Touch& touch) { onTouchMoved(touch); };
    touchListener->onTouchEnded = [this](const stage::Touch& touch) { onTouchEnded(touch); };
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener, this);
}
