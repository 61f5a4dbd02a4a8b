#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {
class Texture2D;
}

/// Preloads a list of picture files into the engine's texture cache strictly one after another,
/// each on the engine's texture-loading worker, and reports every success and the end. Not a scene
/// node; its owner keeps it. Completions that arrive after the loader is gone are ignored. Main
/// thread only.
///
/// States: created, started (`start`), loading file i = 0, 1, ..., then finished (true) or failed
/// (false). It never restarts.
class AsyncImageLoader {
public:
    /// Called after each picture that loaded, with its index in the list.
    using ImageLoaded = std::function<void(int index)>;
    /// Called once: true when every file loaded, false at the first that did not.
    using Finished = std::function<void(bool ok)>;

    AsyncImageLoader(std::vector<std::string> files, ImageLoaded onImageLoaded, Finished onFinished);
    AsyncImageLoader(const AsyncImageLoader&) = delete;
    AsyncImageLoader& operator=(const AsyncImageLoader&) = delete;

    /// Begins with the first file (an empty list finishes at once, with true). Later calls do
    /// nothing.
    void start();
    bool isStarted() const { return started; }
    bool isFinished() const { return finished; }

    /// The file that did not load, or an empty string.
    const std::string& getFailedFile() const { return failedFile; }

private:
    /// The completion of each picture: the texture, or nullptr when the file did not load, which
    /// ends the chain (one error line naming the file, then `onFinished(false)`). Ignored before
    /// `start` and after the end.
    void addImageAsyncCallback(stage::Texture2D* result);
    /// Moves to the next file and asks for it, or finishes after the last.
    void loadNext();

    std::vector<std::string> files;
    int index = -1;
    bool started = false;
    bool finished = false;
    ImageLoaded onImageLoaded;
    Finished onFinished;
    std::string failedFile;
    /// Completions hold a weak reference to it: a loader that is gone hears nothing.
    std::shared_ptr<AsyncImageLoader*> self;
};
