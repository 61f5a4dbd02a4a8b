#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/GUI/AsyncImageLoader.h"
#include "Engine/Screen/BaseLayer.h"

namespace stage {
class ImageView;
class LoadingBar;
class Text;
}  // namespace stage

/// The loading screen (id 2): starts the sound preload, then, from its first frame on stage,
/// preloads the game's image list one picture at a time while its bar fills, and asks for the
/// game screen 0.2 s after the last picture. A picture that does not load stops it where it is,
/// with an error line naming the file and a dialog saying that the game's files are incomplete.
/// When it leaves the stage, the pictures only the start screens show leave the texture cache.
class GUILoading : public BaseLayer {
public:
    /// Seconds between the last picture and the game screen.
    static constexpr float kShowGameDelay = 0.2f;
    /// The pictures of this screen's layout and the logo's, which no later screen shows. The image
    /// list preloads the logo's too, so it stays cached until this screen goes.
    static constexpr std::array<std::string_view, 6> kStartScreenPictures = {
        "res/Loading/background.png",
        "res/Loading/v_0002_PUZZLE.png",
        "res/Loading/v_0003_Rectangle-2-copy-3.png",
        "res/Loading/v_0000_Rectangle-1.png",
        "res/Loading/v_0001_Rectangle-1.png",
        "armature/LogoStudio/Logo33_tex.png"};

    /// nullptr when the layout does not load.
    static GUILoading* create(int id, const std::string& layoutFile) {
        return stage::createObject<GUILoading>(id, layoutFile);
    }

    /// Finds the bar (at 0 %), starts the sound preload and queues `startLoading` for the first
    /// frame on stage. Needs `g_gameSound`, `g_timer` and `g_layerMgr`.
    void initGUI() override;
    /// Takes `kStartScreenPictures` out of the texture cache: they are freed with this screen's
    /// nodes, before the game screen's first frame is drawn, and never loaded again.
    void onExit() override;
    /// Prepares the image list and starts the loader (once).
    void startLoading();
    /// Makes the loader for a copy of the game's image list.
    void prepareImageList();
    /// Starts the loader unless it has started.
    void startImageLoading();
    /// One picture more: the bar moves to (total - remaining) / total x 100 %.
    void onImageLoaded(int index);
    void updateProgress();
    /// All loaded: the game screen 0.2 s later, its pictures and programs made ready on the GPU
    /// meanwhile (`warmUp`). Failed: the error line and the dialog.
    void onImageLoadingFinished(bool ok);
    /// Puts a `stage::WarmUpNode` of the game's image list at the bottom of this screen.
    void warmUp();

    stage::LoadingBar* getLoadingBar() const { return loadingBar; }
    /// Pictures still expected.
    int getRemaining() const { return remaining; }
    const AsyncImageLoader* getLoader() const { return loader.get(); }

private:
    std::unique_ptr<AsyncImageLoader> loader;
    stage::ImageView* background = nullptr;
    stage::LoadingBar* loadingBar = nullptr;
    stage::Text* loadingText = nullptr;
    int remaining = -1;
};
