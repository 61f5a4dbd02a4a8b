/*
 * Drives the engine through a backend without a window and checks what comes out: virtual time,
 * queued input, drawn pixels, and the recorded sound, URL and ad requests. The input cases put a
 * layer on stage that logs each event with the engine's frame number, step a fixed number of
 * frames and compare the log, which pins both order and timing. The engine is one instance shared
 * by the whole process, so the fixture notes its frame count at the start and expected lines are
 * built relative to that. The design resolution is set before the backend is built, and the
 * backend is destroyed after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/core/Engine.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/host/Ads.h"
#include "Stage/host/AdsRecorder.h"
#include "Stage/host/UrlOpener.h"
#include "Stage/host/UrlRecorder.h"
#include "Stage/io/FileUtils.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Scene.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

/// A full-screen node that writes down, in order, what reaches it and when.
class RecordingLayer : public LayerColor {
public:
    static RecordingLayer* create() { return createObject<RecordingLayer>(); }
    bool init() override {
        if (!LayerColor::init()) return false;
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](const Touch& t) {
            note("began", t);
            // True claims the touch, so the layer goes on to hear its later phases.
            return true;
        };
        touches->onTouchMoved = [this](const Touch& t) { note("moved", t); };
        touches->onTouchEnded = [this](const Touch& t) { note("ended", t); };
        touches->onTouchCancelled = [this](const Touch& t) { note("cancelled", t); };
        Engine::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode code) {
            // The key is written as its numeric code, so KeyCode::Back appears in the expected log
            // as "key 6".
            log.push_back(frame() + " key " + std::to_string(static_cast<int>(code)));
        };
        Engine::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
        // Without this the log would hold no "update" lines, and the tests could not tell whether
        // input came before or after the frame's update.
        scheduleUpdate();
        return true;
    }
    void onExit() override {
        LayerColor::onExit();
        // Carries no frame number, so a test can compare the last entry with plain "exit"
        // whichever frame it happens in.
        log.push_back("exit");
    }
    void update(float) override { log.push_back(frame() + " update"); }

    std::vector<std::string> log;

private:
    // Read while a frame is running, the count still has its value from before that frame: the
    // first frame stepped after SetUp logs firstFrame_ + 0.
    static std::string frame() { return std::to_string(Engine::instance().frameCount()); }
    void note(const char* phase, const Touch& touch) {
        // Locations are in design units, not window pixels: a tap queued at 100,200 is logged as
        // "at 100,200" although the window is only 90 pixels wide. The casts drop any fraction.
        log.push_back(frame() + " " + phase + " " + std::to_string(touch.getId()) + " at " +
                      std::to_string(static_cast<int>(touch.getLocation().x)) + "," +
                      std::to_string(static_cast<int>(touch.getLocation().y)));
    }
};

class HeadlessBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::instance().view().setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
        // 90 x 160 has the same 9:16 shape as the design at one eighth of its size, so each window
        // pixel covers 8 x 8 design units and nothing is cropped.
        backend_ = std::make_unique<HeadlessBackend>(Size(90, 160));
        firstFrame_ = Engine::instance().frameCount();
    }
    // A test may already have ended the backend itself; resetting an empty pointer does nothing.
    void TearDown() override { backend_.reset(); }

    /// Runs a scene holding one recording layer; returns the layer.
    RecordingLayer* runRecordingScene() {
        Scene* scene = Scene::create();
        // The returned pointer does not own the layer. It is good while the scene is on stage; a
        // test that reads the log after the backend is gone must hold its own reference.
        RecordingLayer* layer = RecordingLayer::create();
        scene->addChild(layer);
        Engine::instance().runWithScene(scene);
        return layer;
    }
    /// The engine's frame number `n` frames after the test began, as the recording layer writes it.
    std::string frame(int n) const { return std::to_string(firstFrame_ + n); }

    std::unique_ptr<HeadlessBackend> backend_;
    // Taken once the backend exists. The count may already be above zero from earlier tests in the
    // process, so no test may expect an absolute frame number.
    uint64_t firstFrame_ = 0;
};

TEST_F(HeadlessBackendTest, TimeIsVirtualOneFrameIntervalPerFrame) {
    const auto start = backend_->clock().now();
    backend_->stepFrames(30);
    // The interval is cut to whole nanoseconds before it is multiplied, as a clock that advances
    // frame by frame would do it. With an interval of 1/60 s, 30 frames give 30 x 16,666,666 =
    // 499,999,980 ns, not 500,000,000.
    const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(Engine::instance().animationInterval()));
    EXPECT_EQ(backend_->clock().now() - start, 30 * interval);
    // Compares addresses: the engine must read the backend's own clock, not another one that
    // happens to show the same time.
    EXPECT_EQ(&Engine::instance().clock(), &backend_->clock());
}

TEST_F(HeadlessBackendTest, QueuedInputArrivesAtTheStartOfTheFrameItIsDueIn) {
    RecordingLayer* layer = runRecordingScene();
    // The touch begins in frame 1 and lifts 2 frames later, in frame 3. The key is queued after
    // the tap but due in frame 2, so it must arrive between the two: the due frame decides before
    // the queueing order does.
    backend_->input().tap(1, {100, 200}, 1, 2);
    backend_->input().keyReleased(KeyCode::Back, 2);
    backend_->stepFrames(4);
    const std::vector<std::string> expected = {
        frame(0) + " update", frame(1) + " began 1 at 100,200", frame(1) + " update", frame(2) + " key 6",
        frame(2) + " update", frame(3) + " ended 1 at 100,200", frame(3) + " update",
    };
    EXPECT_EQ(layer->log, expected);
    EXPECT_EQ(backend_->input().pendingCount(), 0u);
}

TEST_F(HeadlessBackendTest, ASwipeMovesOncePerFrameAlongItsLineThenLifts) {
    RecordingLayer* layer = runRecordingScene();
    // 300 units over 3 frames make steps of 100, reaching y = 200, 300 and 400 in frames 1 to 3.
    // The lift comes one frame after the last move, in frame 4.
    backend_->input().swipe(0, {100, 100}, {100, 400}, 0, 3);
    backend_->stepFrames(5);
    std::vector<std::string> touches;
    for (const std::string& line : layer->log) {
        if (line.find("update") == std::string::npos) touches.push_back(line);
    }
    const std::vector<std::string> expected = {
        frame(0) + " began 0 at 100,100", frame(1) + " moved 0 at 100,200", frame(2) + " moved 0 at 100,300",
        frame(3) + " moved 0 at 100,400", frame(4) + " ended 0 at 100,400",
    };
    EXPECT_EQ(touches, expected);
}

TEST_F(HeadlessBackendTest, EventsOfOneFrameKeepTheOrderTheyWereQueuedIn) {
    RecordingLayer* layer = runRecordingScene();
    // Touch 2 is queued before touch 1, so delivery sorted by id would fail the comparison.
    backend_->input().touchBegan(2, {10, 10});
    backend_->input().touchBegan(1, {20, 20});
    backend_->input().touchCancelled(2, {10, 10});
    backend_->input().touchEnded(1, {20, 20});
    backend_->stepFrames(1);
    const std::vector<std::string> expected = {
        frame(0) + " began 2 at 10,10", frame(0) + " began 1 at 20,20", frame(0) + " cancelled 2 at 10,10",
        frame(0) + " ended 1 at 20,20", frame(0) + " update",
    };
    EXPECT_EQ(layer->log, expected);
}

TEST_F(HeadlessBackendTest, AFrameIsDrawnAtTheWindowSizeWithRowsFromTheTop) {
    // Design 720 x 1280 on a 90 x 160 window: the red layer covers the bottom half.
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 720, 640));
    Engine::instance().runWithScene(scene);
    backend_->stepFrames(1);

    const Image image = backend_->renderFrame();
    ASSERT_EQ(image.width, 90);
    ASSERT_EQ(image.height, 160);
    EXPECT_TRUE(pixelNear(image, 45, 10, {0, 0, 0, 255}));
    // The layer's 640 design units make 80 pixel rows. Counted from the top, row 79 is the last
    // black one and row 80 the first red one, so a flipped or shifted image fails here.
    EXPECT_TRUE(pixelNear(image, 45, 79, {0, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(image, 45, 80, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(image, 45, 159, {255, 0, 0, 255}));
    // The single layer accounts for the one call; clearing the background is not counted.
    EXPECT_EQ(backend_->drawCallCount(), 1u);

    const std::string path = ::testing::TempDir() + "headless-frame.png";
    ASSERT_TRUE(backend_->saveScreenshot(path));
    const auto bytes = FileUtils::instance().readBytes(path);
    ASSERT_TRUE(bytes);
    std::string error;
    const auto saved = SdlPictureCodec().decode(*bytes, error);
    ASSERT_TRUE(saved) << error;
    // The comparison can be exact because opaque colours come through the change between
    // premultiplied and plain alpha unaltered.
    EXPECT_EQ(saved->pixels, image.pixels) << "the file holds the frame as drawn";
}

TEST_F(HeadlessBackendTest, ASceneChangeIsDrawnThroughBlack) {
    Scene* first = Scene::create();
    first->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    Engine::instance().runWithScene(first);
    backend_->stepFrames(1);
    EXPECT_TRUE(pixelNear(backend_->renderFrame(), 45, 80, {255, 255, 255, 255}));

    Engine::instance().replaceScene(Scene::create());
    backend_->stepFrames(5);  // part way to black
    // Strictly between white and black, so neither an instant cut nor a finished fade passes,
    // while the exact fade curve stays open.
    const Color4B fading = backend_->renderFrame().pixelAt(45, 80);
    EXPECT_GT(fading.r, 0);
    EXPECT_LT(fading.r, 255);
    backend_->stepFrames(60);
    EXPECT_TRUE(pixelNear(backend_->renderFrame(), 45, 80, {0, 0, 0, 255})) << "the new scene is empty";
}

TEST_F(HeadlessBackendTest, WithoutAnySceneTheFrameIsClear) {
    // Drawing with no scene is allowed and gives opaque black without a draw call.
    const Image image = backend_->renderFrame();
    ASSERT_EQ(image.width, 90);
    EXPECT_TRUE(pixelNear(image, 0, 0, {0, 0, 0, 255}));
    EXPECT_EQ(backend_->drawCallCount(), 0u);
}

TEST_F(HeadlessBackendTest, EndingTheBackendTakesTheSceneOffStageAndGivesTimeBack) {
    RecordingLayer* layer = runRecordingScene();
    // Ending the backend drops the scene; without this reference the layer could be freed before
    // its log is read below.
    RefPtr<RecordingLayer> held(layer);
    backend_->stepFrames(1);
    backend_.reset();
    EXPECT_EQ(layer->log.back(), "exit");
    EXPECT_EQ(Engine::instance().getRunningScene(), nullptr);
    // Checks by type, since the backend that owned the virtual clock no longer exists to compare
    // with.
    EXPECT_EQ(dynamic_cast<VirtualClock*>(&Engine::instance().clock()), nullptr);
}

// Game code reaches sound, the URL opener and the ads kit only through the engine's services;
// a headless run must find them answering, and recorded, without any set-up of its own.
TEST(HeadlessBackendServices, SoundUrlsAndAdsAreRecordedWhileTheBackendLives) {
    const std::string tone = std::string(VANTOR_TEST_DIR) + "/Stage/audio/fixtures/tone-200ms.mp3";
    {
        HeadlessBackend backend;
        const int id = AudioEngine::instance().play2d(tone, false, 1.0f);
        ASSERT_NE(id, AudioEngine::kInvalidId);
        // Enough virtual time for the unlooped tone to run out, so that the last recorded event is
        // its finish.
        backend.stepFrames(30);
        ASSERT_FALSE(backend.audio().events().empty());
        EXPECT_EQ(backend.audio().events().back().kind, HeadlessAudioDriver::Event::Kind::Finish);

        EXPECT_TRUE(UrlOpener::instance().openURL("https://example.org/a"));
        EXPECT_EQ(backend.urls().urls(), std::vector<std::string>{"https://example.org/a"});

        EXPECT_TRUE(Ads::instance().init(AdsSettings{std::string(32, 'a'), std::string(16, 'b'), "googleplay"}));
        EXPECT_TRUE(Ads::instance().show("banner"));
        EXPECT_EQ(backend.ads().requests().back().placement, "banner");
    }
    EXPECT_FALSE(UrlOpener::instance().hasHandler());
    // The same call that gave a valid id above is refused once the backend has gone.
    EXPECT_EQ(AudioEngine::instance().play2d(tone, false, 1.0f), AudioEngine::kInvalidId);
}

}  // namespace
}  // namespace stage
