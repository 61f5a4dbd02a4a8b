/*
 * Loads a list of files as a chain: each completion reports its picture and then requests the
 * next, so one request at most is open. The end of the list or the first failure closes the chain.
 */
#include "Engine/GUI/AsyncImageLoader.h"

#include "Framework/Utils/GameLog.h"
#include "Stage/render/TextureCache.h"

// The shared pointer owns a pointer to the loader, not the loader, and dies with it, so a late
// completion fails to lock.
AsyncImageLoader::AsyncImageLoader(std::vector<std::string> files, ImageLoaded onImageLoaded,
                                   Finished onFinished)
    : files(std::move(files)),
      onImageLoaded(std::move(onImageLoaded)),
      onFinished(std::move(onFinished)),
      self(std::make_shared<AsyncImageLoader*>(this)) {}

void AsyncImageLoader::start() {
    if (started) return;
    started = true;
    loadNext();
}

void AsyncImageLoader::addImageAsyncCallback(stage::Texture2D* result) {
    // Only the completion of the file being loaded moves the chain on.
    if (!started || finished) return;
    if (!result) {
        finished = true;
        failedFile = files[static_cast<size_t>(index)];
        LOG_ERROR("image loading stopped: '%s' did not load", failedFile.c_str());
        if (onFinished) onFinished(false);
        return;
    }
    if (onImageLoaded) onImageLoaded(index);
    loadNext();
}

void AsyncImageLoader::loadNext() {
    ++index;
    if (static_cast<size_t>(index) == files.size()) {
        // Set before the callback, so isFinished is already true inside it. An empty list arrives
        // here directly, as index goes from -1 to 0.
        finished = true;
        if (onFinished) onFinished(true);
        return;
    }
    std::weak_ptr<AsyncImageLoader*> loader = self;
    stage::TextureCache::instance().addImageAsync(
        files[static_cast<size_t>(index)], [loader](stage::Texture2D* texture) {
            if (std::shared_ptr<AsyncImageLoader*> alive = loader.lock())
                (*alive)->addImageAsyncCallback(texture);
        });
}
