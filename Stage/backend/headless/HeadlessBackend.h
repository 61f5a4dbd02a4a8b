#pragma once

#include <memory>
#include <string>

#include "Stage/backend/headless/InputQueue.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/core/Platform.h"
#include "Stage/math/Size.h"
#include "Stage/render/DrawList.h"
#include "Stage/render/FrameRenderer.h"
#include "Stage/render/Image.h"

namespace stage {

class AdsRecorder;
class Application;
class HeadlessAudioDriver;
class UrlRecorder;
class VibrationRecorder;
class VirtualClock;

/// The backend of tests, automation and benchmarks: no window, no device. Time is virtual (one
/// frame interval per frame), input comes from a queue that the caller fills, and frames are drawn
/// only when asked for, off screen with the same renderer the desktop uses, so runs that never take
/// a screenshot need no GL context at all.
///
/// One backend at a time drives the engine. Main thread only.
class HeadlessBackend {
public:
    /// Installs the headless platform: a virtual clock, the picture decoder, the font rasterizer,
    /// the recording sound driver, and recorders for URLs, ads and vibrations (the null platform's
    /// parts); and sets the view's window size in pixels (both sides positive).
    explicit HeadlessBackend(const Size& windowPixels = Size(720, 1280));
    /// The same, with the parts `parts` gives instead of the headless ones (a test's own keyboard
    /// driver, say); its clock slot must stay empty. The accessor of a part replaced so asserts.
    HeadlessBackend(const Size& windowPixels, Platform parts);
    /// Lets the running application go (it is not destroyed), takes the scene off stage (it exits
    /// and is freed unless held elsewhere), then uninstalls the platform: the sound ends, the
    /// recorders go and the engine has its steady clock back; undelivered input is dropped.
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    /// Runs `app` (owned by the caller, alive while this backend lives or until it is destroyed):
    /// its `onBeforeViewCreated` (the off-screen surface is made only at the first drawn frame),
    /// then it becomes the engine's running application and `onLaunch` runs. Returns what
    /// `onLaunch` answered; an application that could not launch is not left running.
    bool launch(Application& app);

    /// The engine's clock while this backend lives.
    VirtualClock& clock() { return _platform->clock(); }
    InputQueue& input() { return _input; }
    /// What was played, opened, asked of the ads kit and vibrated while this backend lives.
    HeadlessAudioDriver& audio();
    UrlRecorder& urls() { return _platform->urls(); }
    AdsRecorder& ads() { return _platform->ads(); }
    VibrationRecorder& vibrations() { return _platform->vibrations(); }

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
    const DrawList& lastDrawList() const { return _frame.drawList(); }

private:
    /// `parts` with its empty picture, text and sound slots filled with the headless ones.
    Platform withHeadlessParts(Platform parts);

    // Owned by the audio engine while the platform is installed; null when `parts` gave a driver.
    HeadlessAudioDriver* _audio = nullptr;
    std::unique_ptr<NullPlatform> _platform;
    InputQueue _input;
    FrameRenderer _frame;
};

}  // namespace stage
