/*
 * Shows one short message at a time on the running scene. The makeToast overload that takes a
 * place works out a position and hands over to the one with coordinates, which clears the old
 * toast, builds the new one and adds it to the scene. The scene's tag lookup is the only record of
 * the current toast, so no pointer kept here can outlive it. The whole life of a toast is queued
 * in init as one action sequence.
 */
#include "Engine/Screen/Toast.h"

#include "Framework/Utils/GameLog.h"
#include "Stage/actions/DelayTime.h"
#include "Stage/actions/FadeIn.h"
#include "Stage/actions/FadeOut.h"
#include "Stage/actions/RemoveSelf.h"
#include "Stage/actions/Sequence.h"
#include "Stage/core/Engine.h"
#include "Stage/scene/Scene.h"
#include "Stage/ui/Label.h"
#include "Stage/ui/Scale9Sprite.h"

namespace {

constexpr const char* kFont = "res/Font/Roboto-Regular.ttf";
constexpr float kFontSize = 24.0f;
constexpr const char* kPanel = "res/Common/9patch.png";
constexpr float kPanelMargin = 20.0f;
constexpr uint8_t kPanelOpacity = 200;
constexpr float kEdgeDistance = 100.0f;

}  // namespace

Toast* Toast::makeToast(const std::string& text, float duration, int place) {
    const stage::Size window = stage::Engine::instance().view().getVisibleSize();
    // Stays in the middle unless place matches: in a window 720 high, y is 100 for the bottom, 620
    // for the top and 360 otherwise.
    float y = window.height * 0.5f;
    if (place == kPlaceBottom) y = kEdgeDistance;
    if (place == kPlaceTop) y = window.height - kEdgeDistance;
    return makeToast(text, duration, window.width * 0.5f, y);
}

Toast* Toast::makeToast(const std::string& text, float duration, float x, float y) {
    // Runs before the scene and creation checks, so the old toast is gone even when no new one can
    // be shown.
    removeToast();
    stage::Scene* scene = stage::Engine::instance().getRunningScene();
    if (!scene) {
        LOG_ERROR("toast not shown: no scene is running");
        return nullptr;
    }
    Toast* toast = create(text, duration);
    if (!toast) return nullptr;
    toast->setPosition(x, y);
    toast->setTag(kToastTag);
    scene->addChild(toast, kToastZOrder);
    return toast;
}

void Toast::removeToast() {
    stage::Scene* scene = stage::Engine::instance().getRunningScene();
    stage::Node* toast = scene ? scene->getChildByTag(kToastTag) : nullptr;
    if (!toast) {
        LOG_INFO("_toast null");
        return;
    }
    LOG_INFO("remove toast");
    toast->removeFromParent(true);
}

Toast* Toast::create(const std::string& text, float duration) {
    return stage::createObject<Toast>(text, duration);
}

bool Toast::init(const std::string& text, float duration) {
    if (!Layer::init()) return false;
    setAnchorPoint(stage::Vec2(0.5f, 0.5f));
    stage::Label* label = stage::Label::createWithTTF(text, kFont, kFontSize);
    if (!label) return false;
    // The layer's bottom-left corner is its position: the panel centred there is the toast's centre.
    stage::Scale9Sprite* panel = stage::Scale9Sprite::create(kPanel);
    if (panel) {
        const stage::Size textSize = label->getContentSize();
        // The margin is added once per dimension, so opposite sides share it: text of 200 x 30
        // gives a panel of 220 x 50.
        panel->setContentSize(stage::Size(textSize.width + kPanelMargin, textSize.height + kPanelMargin));
        panel->setOpacity(kPanelOpacity);
        addChild(panel);
    }
    label->setColor(stage::Color3B(246, 246, 246));
    label->setAnchorPoint(stage::Vec2(0.5f, 0.5f));
    label->setPosition(panel ? panel->getPosition() : stage::Vec2::zero());
    addChild(label);
    // The panel and text fade with the toast.
    setCascadeOpacityEnabled(true);
    // Starts invisible so the toast is not seen at full strength before the fade begins.
    setOpacity(0);
    runAction(
        stage::Sequence::create({stage::FadeIn::create(kFadeSeconds), stage::DelayTime::create(duration),
                                 stage::FadeOut::create(kFadeSeconds), stage::RemoveSelf::create()}));
    return true;
}
