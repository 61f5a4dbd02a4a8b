#pragma once

#include <memory>
#include <string>

#include "Stage/backend/headless/InputQueue.h"
#include "Stage/math/Size.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/Image.h"

namespace stage {

class AdsRecorder;
class Application;
class HeadlessAudioDriver;
class Renderer;
class UrlRecorder;
class VirtualClock;

/// The backend of tests, automation and benchmarks: no window, no device. Time is virtual (one
/// frame interval per frame), input comes from a queue that the caller fills, and frames are drawn
/// only when asked for, off screen with the same renderer the desktop uses, so runs that never take
/// a screenshot need no GL context at all.
///
/// One backend at a time drives the engine. Main thread only.
class HeadlessBackend {
public:
    /// Installs a virtual clock on the engine, the picture decoder on the texture cache, the font
    /// rasterizer for labels, and the recording sound driver, URL opener and ads, and sets the
    /// view's window size in pixels (both sides positive).
    explicit HeadlessBackend(const Size& windowPixels = Size(720, 1280));
    /// Lets the running application go (it is not destroyed), takes the scene off stage (it exits
    /// and is freed unless held elsewhere), ends the sound, removes the recorders and gives the
    /// engine its steady clock back; undelivered input is dropped.
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    /// Runs `app` (owned by the caller, alive while this backend lives or until it is destroyed):
    /// its `onBeforeViewCreated` (the off-screen surface is made only at the first drawn frame),
    /// then it becomes the engine's running application and `onLaunch` runs. Returns what
    /// `onLaunch` answered; an application that could not launch is not left running.
    bool launch(Application& app);

    /// The engine's clock while this backend lives.
    VirtualClock& clock() { return *_clock; }
    InputQueue& input() { return _input; }
    /// What was played, opened and asked of the ads kit while this backend lives.
    HeadlessAudioDriver& audio() { return *_audio; }
    UrlRecorder& urls() { return *_urls; }
    AdsRecorder& ads() { return *_ads; }

    /// Runs `count` frames; each first hands the input due in it to the event dispatcher.
    void stepFrames(int count);

    /// Draws the frame's picture (the running scene, and the fade over it during a scene change) at
    /// the window's size and reads it back, rows from the top. An empty picture when there is no
    /// GL (logged by the context).
    Image renderFrame();
    /// `renderFrame`, written as a PNG file. False, with one log line, when it cannot be.
    bool saveScreenshot(const std::string& path);
    /// Draw calls of the last frame drawn.
    unsigned drawCallCount() const;
    /// The list the last frame was drawn from.
    const DrawList& lastDrawList() const { return _drawList; }

private:
    VirtualClock* _clock;
    // Owned by the engine's services they are installed in.
    HeadlessAudioDriver* _audio;
    AdsRecorder* _ads;
    std::unique_ptr<UrlRecorder> _urls;
    InputQueue _input;
    DrawList _drawList;
    std::unique_ptr<Renderer> _renderer;
};

}  // namespace stage
