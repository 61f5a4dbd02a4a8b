#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Sound/GameSound.h"
#include "Engine/Sound/SoundMgr.h"
#include "Engine/User/UserInfo.h"
#include "Stage/audio/AudioEngine.h"
#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

using Kind = stage::HeadlessAudioDriver::Event::Kind;
using Event = stage::HeadlessAudioDriver::Event;

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// The real sound services on the headless backend: the real files decode and "play" for their
/// true lengths in virtual time, and the driver records every start, pause, stop and finish.
class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage::Engine::instance().random().seed(2027);
        g_userInfo = UserInfo::create();
        g_soundMgr = SoundMgr::create();
        g_gameSound = GameSound::create();
    }
    void TearDown() override {
        g_gameSound.reset();
        g_soundMgr.reset();
        g_userInfo.reset();
        stage::Engine::instance().random().unseed();
    }

    /// Lets the preload jobs finish and their completions run, as the next frame does.
    void finishPreloads() {
        stage::Engine::instance().taskPool().waitIdle();
        backend.stepFrames(1);
    }
    /// Steps frames until `seconds` of virtual time have passed.
    void play(float seconds) { backend.stepFrames(static_cast<int>(std::ceil(seconds * 60.0f)) + 1); }

    std::vector<Event> eventsOf(Kind kind) {
        std::vector<Event> found;
        for (const auto& event : backend.audio().events())
            if (event.kind == kind) found.push_back(event);
        return found;
    }
    static bool isMusic(const Event& event) {
        return endsWith(event.path, GameSound::kMusicA) || endsWith(event.path, GameSound::kMusicB);
    }
    std::vector<Event> musicStarts() {
        std::vector<Event> starts;
        for (const auto& event : eventsOf(Kind::Start))
            if (isMusic(event)) starts.push_back(event);
        return starts;
    }
    static float lengthOf(const Event& event) {
        return stage::AudioEngine::instance().getDuration(event.path);
    }

    stage::HeadlessBackend backend;
};

TEST_F(GameSoundTest, MusicStartsOncePreloadedAndEachEndedTrackStartsTheNext) {
    g_gameSound->loadGameSound();
    EXPECT_TRUE(musicStarts().empty()) << "no track before the sound list is preloaded";
    finishPreloads();
    EXPECT_EQ(g_soundMgr->preloadedCount(), 10);

    auto starts = musicStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_FALSE(starts[0].loop) << "continuity comes from the finish callback, never from looping";
    EXPECT_FLOAT_EQ(starts[0].volume, 1.0f);
    EXPECT_EQ(g_soundMgr->musicId(), starts[0].id);

    // Five tracks in a row: each ends, the next one starts in the same frame.
    for (int track = 1; track < 6; ++track) {
        play(lengthOf(musicStarts().back()));
        starts = musicStarts();
        ASSERT_EQ(starts.size(), static_cast<size_t>(track + 1));
        EXPECT_EQ(eventsOf(Kind::Finish).back().id, starts[track - 1].id);
        EXPECT_EQ(eventsOf(Kind::Finish).back().time, starts[track].time);
        EXPECT_EQ(g_soundMgr->musicId(), starts[track].id);
    }
}

// The web page fetches the two tracks after the game has started: until a drawn track is there,
// nothing plays; each file that comes starts the waiting music, once. (On the desktop, where the
// tests run, a missing track is a damaged install and named in a warning; on the web it is
// expected, and the page's browser test sees no such warning.)
TEST_F(GameSoundTest, TracksThatComeAfterTheStartPlayWhenTheyArrive) {
    namespace fs = std::filesystem;
    auto& files = stage::FileUtils::instance();
    const std::string realRoot = files.resourceRoot();
    // The game's files without the tracks, as links into the real folder.
    TempFolder root;
    fs::create_directories(root.path() / "sound");
    for (const auto& entry : fs::directory_iterator(fs::path(realRoot) / "sound")) {
        const std::string name = "sound/" + entry.path().filename().string();
        if (name != GameSound::kMusicA && name != GameSound::kMusicB)
            fs::create_symlink(entry.path(), root.file(name));
    }
    files.setResourceRoot(root.path().string());
    struct Restore {
        std::string root;
        ~Restore() { stage::FileUtils::instance().setResourceRoot(root); }
    } restore{realRoot};

    const auto arrive = [&](const char* track) {
        if (!fs::exists(root.file(track))) fs::create_symlink(fs::path(realRoot) / track, root.file(track));
        g_gameSound->musicArrived();
    };

    LogCapture log;
    g_gameSound->loadGameSound();
    finishPreloads();
    play(1.0f);
    EXPECT_EQ(g_soundMgr->preloadedCount(), 10) << "a missing file still completes the list";
    EXPECT_TRUE(musicStarts().empty());
    int named = 0;
    for (size_t i = 0; i < log.lines().size(); ++i)
        named += log.levels()[i] >= stage::LogLevel::Warning &&
                 log.lines()[i].find("music: no file") != std::string::npos;
    EXPECT_EQ(named, 1) << "the wait is said once, not at every draw";

    // The tracks come one after the other; the first that the draw can use starts the music.
    arrive(GameSound::kMusicA);
    if (musicStarts().empty()) arrive(GameSound::kMusicB);
    ASSERT_EQ(musicStarts().size(), 1u);
    // A later arrival does not start a second track on top, and the cycle goes on from there.
    arrive(GameSound::kMusicB);
    EXPECT_EQ(musicStarts().size(), 1u);
    play(lengthOf(musicStarts().back()));
    EXPECT_EQ(musicStarts().size(), 2u);

    // With music off, an arrival plays nothing.
    g_userInfo->enableMusic = -1;
    g_gameSound->stopMusic();
    g_gameSound->musicArrived();
    EXPECT_EQ(musicStarts().size(), 2u);
}

TEST_F(GameSoundTest, TheDrawPicksTheTrackAtFifty) {
    const struct {
        int draw;
        const char* track;
    } cases[] = {{1, GameSound::kMusicA},
                 {50, GameSound::kMusicA},
                 {51, GameSound::kMusicB},
                 {100, GameSound::kMusicB}};
    for (const auto& c : cases) EXPECT_STREQ(GameSound::trackForDraw(c.draw), c.track) << c.draw;

    // Over many draws of the engine's random device both tracks come up.
    int b = 0;
    for (int i = 0; i < 40; ++i) {
        g_gameSound->playMusic();
        b += endsWith(musicStarts().back().path, GameSound::kMusicB);
    }
    EXPECT_GT(b, 0);
    EXPECT_LT(b, 40);
}

TEST_F(GameSoundTest, WithMusicOffAtStartUpNothingPlaysUntilItIsSwitchedOn) {
    g_userInfo->enableMusic = -1;
    g_gameSound->loadGameSound();
    finishPreloads();
    play(1.0f);
    EXPECT_TRUE(musicStarts().empty());

    // The settings popup turns it on: one track, and the cycle runs again.
    g_userInfo->enableMusic = 1;
    g_gameSound->playMusic();
    ASSERT_EQ(musicStarts().size(), 1u);
    play(lengthOf(musicStarts().back()));
    EXPECT_EQ(musicStarts().size(), 2u);
}

TEST_F(GameSoundTest, SwitchingMusicOffStopsTheTrackAndTheCycle) {
    g_gameSound->loadGameSound();
    finishPreloads();
    const Event first = musicStarts().at(0);

    // Off as the settings popup does it: a stopped track gets no finish callback, so none follows.
    g_userInfo->enableMusic = -1;
    g_gameSound->stopMusic();
    play(lengthOf(first) + 1.0f);
    EXPECT_EQ(musicStarts().size(), 1u);
    ASSERT_EQ(eventsOf(Kind::Stop).size(), 1u);
    EXPECT_EQ(eventsOf(Kind::Stop)[0].id, first.id);

    // Off while a track plays out: it ends and the cycle stops there.
    g_userInfo->enableMusic = 1;
    g_gameSound->playMusic();
    const Event second = musicStarts().back();
    g_userInfo->enableMusic = -1;
    play(lengthOf(second));
    EXPECT_EQ(eventsOf(Kind::Finish).back().id, second.id);
    EXPECT_EQ(musicStarts().size(), 2u);
}

TEST_F(GameSoundTest, PauseAndResumeFollowTheSwitchAndReachOnlyTheNewestTrack) {
    g_gameSound->playMusic();
    g_gameSound->playMusic();
    const auto starts = musicStarts();
    ASSERT_EQ(starts.size(), 2u) << "a second call plays on top of the first";

    g_gameSound->pauseMusic();
    auto& audio = stage::AudioEngine::instance();
    EXPECT_EQ(audio.getState(starts[0].id), stage::AudioState::Playing);
    EXPECT_EQ(audio.getState(starts[1].id), stage::AudioState::Paused);

    // With music off, pause and resume leave the track alone; stop does not.
    g_userInfo->enableMusic = -1;
    g_gameSound->resumeMusic();
    EXPECT_EQ(audio.getState(starts[1].id), stage::AudioState::Paused);
    g_userInfo->enableMusic = 1;
    g_gameSound->resumeMusic();
    EXPECT_EQ(audio.getState(starts[1].id), stage::AudioState::Playing);
    g_userInfo->enableMusic = -1;
    g_gameSound->pauseMusic();
    EXPECT_EQ(audio.getState(starts[1].id), stage::AudioState::Playing);
    g_gameSound->stopMusic();
    EXPECT_EQ(audio.getState(starts[1].id), stage::AudioState::None);
}

TEST_F(GameSoundTest, EffectsPlayOnlyWithTheSoundSwitchOn) {
    const struct {
        int enableSound;
        bool plays;
    } cases[] = {{1, true}, {-1, false}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enableSound);
        backend.audio().clearEvents();
        g_userInfo->enableSound = c.enableSound;
        g_userInfo->enableMusic = -1;  // the effect switch alone decides
        for (const char* file : {"sound/force-hit.mp3", "sound/line-remove.mp3", "sound/gameover.mp3"})
            g_gameSound->playEffectSound(file);
        const auto starts = eventsOf(Kind::Start);
        ASSERT_EQ(starts.size(), c.plays ? 3u : 0u);
        for (const auto& start : starts) {
            EXPECT_FALSE(start.loop);
            EXPECT_FLOAT_EQ(start.volume, 1.0f);
        }
    }
}

TEST_F(GameSoundTest, MissingFilesAreCountedSoTheListStillCompletes) {
    int done = 0;
    g_soundMgr->setCallback([&] { ++done; });
    const std::array<std::string_view, 3> files = {"sound/pause.mp3", "sound/not-there.mp3",
                                                   "sound/select.mp3"};
    LogCapture log(stage::LogLevel::Warning);
    g_soundMgr->preloadSound(files);
    finishPreloads();
    EXPECT_EQ(g_soundMgr->preloadedCount(), 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log.countContaining("sound/not-there.mp3"), 1);

    // An empty list never reports done; a music preload reports without counting.
    g_soundMgr->preloadSound({});
    g_soundMgr->preloadMusic(GameSound::kMusicA);
    finishPreloads();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(g_soundMgr->preloadedCount(), 3);
}

TEST_F(GameSoundTest, CompletionsQueuedForAManagerThatIsGoneAreDropped) {
    int done = 0;
    g_soundMgr->setCallback([&] { ++done; });
    const std::array<std::string_view, 1> files = {"sound/pause.mp3"};
    g_soundMgr->preloadSound(files);
    stage::Engine::instance().taskPool().waitIdle();
    g_soundMgr.reset();
    backend.stepFrames(1);
    EXPECT_EQ(done, 0);
}

}  // namespace
