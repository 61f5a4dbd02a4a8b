#include "Engine/GUI/GUILoading.h"

#include <cassert>
#include <limits>
#include <utility>
#include <vector>

#include "Engine/GameFiles.h"
#include "Engine/Layer/LayerMgr.h"
#include "Engine/Sound/GameSound.h"
#include "Engine/Sound/SoundMgr.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Framework/Utils/GameLog.h"
#include "Stage/actions/CallFunc.h"
#include "Stage/anim/SkeletonData.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/WarmUpNode.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Text.h"

namespace {

/// The game's image list, counted once.
constexpr int kImageTotal = static_cast<int>(res.size());

}  // namespace

void GUILoading::initGUI() {
    LOG_INFO("initGUI Loading");
    background = getImage("imgBG");
    stage::ImageView* progressBar = getImage("progressBar", background);
    // The cast gives null when the control is missing or of another type; the bar is then skipped
    // while the countdown still runs.
    loadingBar = dynamic_cast<stage::LoadingBar*>(getControl("loading", progressBar));
    loadingText = getLabel("txtLoading", progressBar);
    remaining = kImageTotal;
    if (loadingBar) loadingBar->setPercent(0);
    assert(g_gameSound && "create g_gameSound before the loading screen: it starts the sound preload");
    // The music starts once every sound is preloaded.
    g_gameSound->loadGameSound();
    // Loading begins at the first frame after the screen is on stage.
    runAction(stage::CallFunc::create([this] { startLoading(); }));
}

void GUILoading::onExit() {
    BaseLayer::onExit();
    for (std::string_view file : kStartScreenPictures)
        stage::TextureCache::instance().removeTexture(std::string(file));
}

void GUILoading::startLoading() {
    LOG_INFO("start loading");
    prepareImageList();
    startImageLoading();
}

void GUILoading::prepareImageList() {
    LOG_INFO("prepare image list");
    std::vector<std::string> files;
    files.reserve(res.size());
    for (std::string_view file : res) {
        LOG_INFO("file name %.*s", static_cast<int>(file.size()), file.data());
        files.emplace_back(file);
    }
    // Both callbacks capture this screen, which also owns the loader.
    loader = std::make_unique<AsyncImageLoader>(
        std::move(files), [this](int index) { onImageLoaded(index); },
        [this](bool ok) { onImageLoadingFinished(ok); });
}

void GUILoading::startImageLoading() {
    if (loader && !loader->isStarted()) loader->start();
}

void GUILoading::onImageLoaded(int) {
    updateProgress();
}

void GUILoading::updateProgress() {
    // Stops the countdown at zero, so an extra report cannot push the bar past 100 %. An empty
    // list also returns here, before the division by its size.
    if (remaining <= 0) return;
    --remaining;
    // With 200 pictures and 50 remaining, (200 - 50) / 200 x 100 gives 75 %.
    const double percent = static_cast<double>(kImageTotal - remaining) / kImageTotal * 100.0;
    if (loadingBar) loadingBar->setPercent(static_cast<float>(percent));
}

void GUILoading::warmUp() {
    // The next frame of this screen uploads the game's pictures and builds the programs' code, so
    // the game screen's first frame does not; below the backdrop, it changes no pixel.
    std::vector<stage::RefPtr<stage::Texture2D>> pictures;
    for (const std::string_view file : res) {
        if (stage::Texture2D* picture = stage::TextureCache::instance().getTextureForKey(std::string(file)))
            pictures.emplace_back(picture);
    }
    // The first row clear's effect and sound too: their files are read and decoded here, not in
    // the game's frame.
    if (const auto skeleton =
            stage::SkeletonData::shared(std::string(rowClearSkeleton), std::string(rowClearAtlas), 1.0f)) {
        for (const stage::TextureAtlas::Page& page : skeleton->atlas().pages()) {
            if (stage::Texture2D* picture =
                    stage::TextureCache::instance().addImage(skeleton->atlas().folder() + page.name))
                pictures.emplace_back(picture);
        }
    }
    if (g_soundMgr) g_soundMgr->preloadQuietly(std::string(rowClearSound));
    addChild(stage::WarmUpNode::create(std::move(pictures)), std::numeric_limits<int>::min());
}

void GUILoading::onImageLoadingFinished(bool ok) {
    if (!ok) {
        const std::string file = loader ? loader->getFailedFile() : std::string();
        LOG_ERROR("the game's files are incomplete: '%s' did not load", file.c_str());
        g_layerMgr->showFilesIncomplete();
        return;
    }
    warmUp();
    assert(g_timer && "create g_timer before the loading screen: it waits 0.2 s on it");
    // Captures nothing of the screen: the scene may change before it fires.
    g_timer->setTimeout(kShowGameDelay, [] {
        if (!g_layerMgr || g_layerMgr->getMainLayerId() == LAYER_GAME) return;
        LOG_INFO("show game");
        g_layerMgr->showGame();
    });
}
