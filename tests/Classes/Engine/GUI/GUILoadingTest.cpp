/*
 * Tests the chain from a list of image files to the game screen: first the loader alone, then the
 * loading screen that drives it, then the whole start-up from the logo. The loader reports each
 * loaded index and one final result through callbacks, and the screen turns those reports into bar
 * percentage and remaining count. Pictures arrive a limited number per frame, so the tests step
 * frames and compare against counts worked out from that budget. The texture cache is shared
 * state, which is why several tests look pictures up there or empty it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GUI/AsyncImageLoader.h"
#include "Engine/GUI/GUILoading.h"
#include "Engine/GUI/GUILogo.h"
#include "Engine/GameFiles.h"
#include "Engine/Screen/GUIDialog.h"
#include "Stage/anim/SkeletonData.h"
#include "Stage/audio/AudioEngine.h"
#include "Stage/base/RefPtr.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Text.h"
#include "tests/Classes/Engine/ScreenFixture.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

using AsyncImageLoaderTest = ScreenFixture;

/// What a loader reported.
struct Reports {
    // Indices into the file list, in the order they were reported.
    std::vector<int> loaded;
    // Kept as a list and not as one flag, so that a second finish report would be noticed.
    std::vector<bool> finished;
};

// The callbacks hold `reports` by reference, so it must outlive the loader. The tests declare it
// first, which makes it the last of the two to be destroyed.
std::unique_ptr<AsyncImageLoader> makeLoader(std::vector<std::string> files, Reports& reports) {
    return std::make_unique<AsyncImageLoader>(
        std::move(files), [&reports](int index) { reports.loaded.push_back(index); },
        [&reports](bool ok) { reports.finished.push_back(ok); });
}

const std::vector<std::string> kFiveImages = {"res/Room/J.png", "res/Room/I.png", "res/Room/O.png",
                                              "res/Room/S.png", "res/Room/T.png"};

TEST_F(AsyncImageLoaderTest, LoadsEveryFileInOrderThenFinishesOnce) {
    Reports reports;
    auto loader = makeLoader(kFiveImages, reports);
    EXPECT_FALSE(loader->isStarted());
    loader->start();
    // A second start must change nothing; a restarted chain would report indices twice or finish
    // twice.
    loader->start();
    ASSERT_TRUE(stepUntil([&] { return loader->isFinished(); }));
    // Extra frames after the finish give any late or repeated report time to arrive.
    backend->stepFrames(3);
    EXPECT_EQ(reports.loaded, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(reports.finished, std::vector<bool>{true});
    for (const std::string& file : kFiveImages)
        EXPECT_NE(stage::TextureCache::instance().getTextureForKey(file), nullptr) << file;
}

TEST_F(AsyncImageLoaderTest, AnEmptyListFinishesAtOnce) {
    Reports reports;
    auto loader = makeLoader({}, reports);
    loader->start();
    // No frame has been stepped, so with no files the finish report comes from within `start()`
    // itself.
    EXPECT_EQ(reports.finished, std::vector<bool>{true});
    EXPECT_TRUE(reports.loaded.empty());
}

TEST_F(AsyncImageLoaderTest, TheFirstFileThatDoesNotLoadEndsTheChainNamingIt) {
    Reports reports;
    std::vector<std::string> files = kFiveImages;
    // Index 2 is broken, so only 0 and 1 are reported before the chain ends with false.
    files[2] = "res/Room/NoSuchPiece.png";
    auto loader = makeLoader(files, reports);
    LogCapture log;
    loader->start();
    ASSERT_TRUE(stepUntil([&] { return loader->isFinished(); }));
    backend->stepFrames(3);
    EXPECT_EQ(reports.loaded, (std::vector<int>{0, 1}));
    EXPECT_EQ(reports.finished, std::vector<bool>{false});
    EXPECT_EQ(loader->getFailedFile(), "res/Room/NoSuchPiece.png");
    EXPECT_GE(log.countContaining("res/Room/NoSuchPiece.png"), 1);
    // This is index 3, the file right after the broken one; its absence from the cache shows that
    // the chain does not carry on past a failure.
    EXPECT_EQ(stage::TextureCache::instance().getTextureForKey("res/Room/S.png"), nullptr)
        << "nothing after it";
}

TEST_F(AsyncImageLoaderTest, ALoaderThatIsGoneHearsNothing) {
    Reports reports;
    auto loader = makeLoader(kFiveImages, reports);
    loader->start();
    // The loader goes while its first load is under way. Nothing may call back into it later, and
    // the empty lists also show that `start()` reported no picture on the spot.
    loader.reset();
    runFor(0.5f);
    EXPECT_TRUE(reports.loaded.empty());
    EXPECT_TRUE(reports.finished.empty());
}

class GUILoadingTest : public ScreenFixture {
protected:
    /// The loading screen as the main screen of a scene of its own.
    GUILoading* addLoadingScreen() {
        // A failed creation is recorded with EXPECT, because the ASSERT macros need a function
        // that returns void. Callers therefore check the returned pointer themselves.
        GUILoading* screen = GUILoading::create(LAYER_LOADING, "res/GUILoading.csb");
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        runEmptyScene()->addChild(screen);
        g_layerMgr->setMainScreen(screen);
        return screen;
    }
    // Signed, to match the remaining count, which is an int.
    static int total() { return static_cast<int>(res.size()); }
};

TEST_F(GUILoadingTest, TheBarMovesOneStepPerPictureThenTheGameScreenFollows200msLater) {
    precacheImages();
    GUILoading* screen = addLoadingScreen();
    ASSERT_NE(screen, nullptr);
    stage::LoadingBar* bar = screen->getLoadingBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 0.0f);
    EXPECT_EQ(screen->getRemaining(), total());
    EXPECT_EQ(screen->getLoader(), nullptr) << "loading starts on the first frame on stage";
    // The engine delivers a frame's budget of completions, the first in the first frame; the bar
    // moves one step per picture, so it stands at the count delivered so far.
    const size_t budget = static_cast<size_t>(engine().textureCompletionBudget());
    // Division rounded up: ten pictures at a budget of four would need (10 + 3) / 4 = 3 frames.
    const size_t frames = (res.size() + budget - 1) / budget;
    for (size_t frame = 1; frame <= frames; ++frame) {
        backend->stepFrames(1);
        // The last frame may have less than a full budget left. In the same example the counts are
        // 4, 8 and 10, and the bar reads 40, 80 and 100 percent.
        const size_t loaded = std::min(frame * budget, res.size());
        EXPECT_FLOAT_EQ(bar->getPercent(), static_cast<float>(loaded * 100.0 / res.size())) << frame;
        EXPECT_EQ(screen->getRemaining(), total() - static_cast<int>(loaded));
    }
    EXPECT_EQ(screen->getRemaining(), 0);
    // 0.2 s after the last picture, and not before.
    backend->stepFrames(10);
    // Ten frames are about 0.167 s and the three further ones bring it to about 0.217 s, so the
    // two checks stand on either side of the 0.2 s delay.
    EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_LOADING);
    backend->stepFrames(3);
    EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_GAME);
}

TEST_F(GUILoadingTest, AFailingThirdPictureStopsTheBarAndSaysTheFilesAreIncomplete) {
    const std::string missing(res[2]);
    useInstallWithout(missing);
    LogCapture log;
    GUILoading* screen = addLoadingScreen();
    ASSERT_NE(screen, nullptr);
    // The loader does not exist until the screen's first frame on stage, so the condition has to
    // test the pointer before asking it anything.
    ASSERT_TRUE(stepUntil([&] { return screen->getLoader() && screen->getLoader()->isFinished(); }));
    // Two pictures came through before the third failed, and the bar stays at their share.
    EXPECT_FLOAT_EQ(screen->getLoadingBar()->getPercent(), static_cast<float>(2 * 100.0 / res.size()));
    EXPECT_EQ(screen->getRemaining(), total() - 2);
    EXPECT_GE(log.countContaining("'" + missing + "'"), 1);
    // The dialog says so above the loading screen, which stays.
    GUIDialog* dialog = nullptr;
    // The dialog is looked for among the scene's direct children, beside the loading screen and
    // not inside it.
    for (stage::Node* child : engine().getRunningScene()->getChildren())
        if (auto* found = dynamic_cast<GUIDialog*>(child)) dialog = found;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMessageLabel()->getString(),
              "The game's files are incomplete. Please install the game again.");
    EXPECT_TRUE(dialog->getExitButton()->isVisible());
    // One second is well beyond the 0.2 s after which a successful load would have moved on to the
    // game screen.
    runFor(1.0f);
    EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_LOADING);
    EXPECT_FALSE(engine().isSceneChanging());
}

TEST_F(GUILoadingTest, ThePicturesDecodedOnTheWorkerArriveInOrderWithinAFewFramesTheSameWayEveryRun) {
    const auto run = [this] {
        GUILoading* screen = addLoadingScreen();
        std::vector<int> remainingAfterFrame;
        // The limit of 60 frames ends a load that stalls; the check that the last remaining count
        // is 0 then fails instead of the test hanging.
        for (int frame = 0; frame < 60 && screen && screen->getRemaining() > 0; ++frame) {
            backend->stepFrames(1);
            remainingAfterFrame.push_back(screen->getRemaining());
        }
        // Without this the second run would find its pictures already in the cache, and the
        // comparison of the two runs would prove nothing about decoding.
        stage::TextureCache::instance().removeAllTextures();
        return remainingAfterFrame;
    };
    const std::vector<int> first = run();
    const std::vector<int> second = run();
    const int budget = engine().textureCompletionBudget();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), 0);
    EXPECT_EQ(static_cast<int>(first.size()), (total() + budget - 1) / budget) << "not a frame per picture";
    // The remaining count after each frame must match between runs, so the worker thread's timing
    // may not show in what the screen sees.
    EXPECT_EQ(first, second);
}

// The start-up flow from the logo, with the pictures decoded on the texture-loading worker.
TEST_F(GUILoadingTest, TheLogoLeadsToTheLoadingScreenWhichLeadsToTheGameScreen) {
    g_layerMgr->runGameScene();
    EXPECT_EQ(g_layerMgr->getMainLayerId(), LAYER_LOGO);
    ASSERT_TRUE(stepUntil([] { return g_layerMgr->getMainLayerId() == LAYER_LOADING; }));
    auto* loading = dynamic_cast<GUILoading*>(g_layerMgr->getMainLayer());
    ASSERT_NE(loading, nullptr);
    // The scene change lets go of the loading screen, but its bar is still read below.
    stage::RefPtr<GUILoading> keep(loading);
    ASSERT_TRUE(stepUntil([] { return g_layerMgr->getMainLayerId() == LAYER_GAME; }));
    EXPECT_EQ(loading->getLoadingBar()->getPercent(), 100.0f);
    // At the moment the game screen becomes the main one, the complete list is still cached; the
    // start screens' pictures are dropped later.
    for (std::string_view file : res)
        EXPECT_NE(stage::TextureCache::instance().getTextureForKey(std::string(file)), nullptr) << file;
    // Gives the scene change time to end, so that the loading screen is gone before the cache is
    // examined again.
    runFor(0.5f);
    EXPECT_EQ(g_layerMgr->getMainLayer()->getParent(), engine().getRunningScene());
    // The start screens' pictures left the cache with the loading screen, and the game screen
    // never asks for them again; the rest of the list stays for it.
    const auto& startPictures = GUILoading::kStartScreenPictures;
    for (std::string_view file : res) {
        const bool startPicture = std::find(startPictures.begin(), startPictures.end(), file) != startPictures.end();
        // The comparison works both ways: a start picture still cached fails, and so does any
        // other picture that is missing.
        EXPECT_EQ(stage::TextureCache::instance().getTextureForKey(std::string(file)) != nullptr, !startPicture)
            << file;
    }
    // A start picture absent from `res` would slip past the loop above unchecked, so membership is
    // tested separately.
    for (std::string_view file : startPictures)
        EXPECT_NE(std::find(res.begin(), res.end(), file), res.end()) << file << " is not preloaded";
    // The loading screen also preloaded the sounds, and the music started after them.
    ASSERT_TRUE(stepUntil([] { return g_soundMgr->musicId() != -1; }));
    // Read after the wait for the music, since by then the sounds have been preloaded.
    EXPECT_EQ(g_soundMgr->preloadedCount(), static_cast<int>(sounds.size()));
    // And it readied the first row clear's effect and sound, which neither list holds, so that
    // clear decodes nothing in its frame.
    const auto skeleton =
        stage::SkeletonData::shared(std::string(rowClearSkeleton), std::string(rowClearAtlas), 1.0f);
    ASSERT_NE(skeleton, nullptr);
    for (const stage::TextureAtlas::Page& page : skeleton->atlas().pages()) {
        // Atlas pages are cached under the atlas folder joined with the page name, so the lookup
        // has to build the same key.
        const stage::Texture2D* picture =
            stage::TextureCache::instance().getTextureForKey(skeleton->atlas().folder() + page.name);
        EXPECT_NE(picture, nullptr) << page.name;
    }
    // The sound may still be decoding at this point, so it is waited for and not checked once.
    EXPECT_TRUE(stepUntil([] { return stage::AudioEngine::instance().isDecoded(std::string(rowClearSound)); }));
}

}  // namespace
