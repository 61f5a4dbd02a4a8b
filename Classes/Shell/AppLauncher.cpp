#include "Shell/AppLauncher.h"

#include <algorithm>

#include "Engine/Ads/AdMobHandler.h"
#include "Engine/GameFiles.h"
#include "Shell/GameClient.h"
#include "Stage/audio/AudioEngine.h"
#include "Stage/core/ContextAttributes.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"

void AppLauncher::onBeforeViewCreated() {
    stage::ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisamples = 0;
    stage::Engine::instance().view().setContextAttributes(attributes);
}

bool AppLauncher::onLaunch() {
    // A build without the ads kit's key runs without ads; the kit says so in the log.
    AdMobHandler::getInstance()->initAds();

    // The backend has made the view already: there is no view to create here.
    auto& engine = stage::Engine::instance();
    engine.setDisplayStats(false);
    engine.setAnimationInterval(1.0f / 60.0f);
    setupResolutionPolicy();

    auto& files = stage::FileUtils::instance();
    for (const char* folder : {"/", "res", "armature"}) files.addSearchPath(folder);

    // The services exist once per process: a second launch keeps the client, whose flag then
    // skips the start-up, and only starts the logo screen again.
    if (!g_game) g_game = GameClient::create(_settingsStore);
    return g_game->launch();
}

void AppLauncher::onBackground() {
    if (g_game) g_game->onBackground();
    stage::Engine::instance().stopAnimation();
    stage::AudioEngine::instance().pauseAll();
}

void AppLauncher::onForeground() {
    stage::Engine::instance().startAnimation();
    if (g_game) g_game->onForeground();
    stage::AudioEngine::instance().resumeAll();
}

void AppLauncher::setupResolutionPolicy() {
    auto& view = stage::Engine::instance().view();
    const float width = view.getFrameSize().width;
    const float height = view.getFrameSize().height;
    const float designWidth = designResolutionSize.width;
    const float designHeight = designResolutionSize.height;
    const auto policy = height / width < designHeight / designWidth ? stage::ResolutionPolicy::FixedHeight
                                                                    : stage::ResolutionPolicy::FixedWidth;
    view.setDesignResolutionSize(designWidth, designHeight, policy);
    view.setContentScaleFactor(std::min(height / designHeight, width / designWidth));
}
