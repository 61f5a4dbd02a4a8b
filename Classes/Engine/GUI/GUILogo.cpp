/*
 * Positions the logo node, hangs the change to the loading screen on its completion callback and
 * only then starts it, so the end of the animation is what moves the launch forward.
 */
#include "Engine/GUI/GUILogo.h"

#include <cassert>

#include "Engine/Animation/AnimationMgr.h"
#include "Engine/Layer/LayerMgr.h"
#include "Stage/core/Engine.h"

namespace {

constexpr int kLogoZOrder = 100;

}  // namespace

void GUILogo::initGUI() {
    assert(g_animationMgr && "create g_animationMgr (and register the logo) before the logo screen");
    BaseAnimation* logo = g_animationMgr->buildArmatureNode(kLogoAnimation);
    if (!logo) return;
    const stage::View& view = stage::Engine::instance().view();
    const stage::Size visible = view.getVisibleSize();
    // The origin counts too: origin (0, 40) with a visible size of 720 x 1200 puts the logo at
    // (360, 640).
    logo->setPosition(view.getVisibleOrigin() + stage::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    addChild(logo, kLogoZOrder);
    // The animation node runs this once its one play completes, and then removes itself.
    logo->setCallBack([] {
        if (g_layerMgr) g_layerMgr->replaceScene(LAYER_LOADING);
    });
    logo->play("1", 1);
}
