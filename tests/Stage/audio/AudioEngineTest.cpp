/*
 * Drives the audio engine frame by frame on a virtual clock and compares what it reports with what
 * the headless driver recorded. The fixture installs a new driver before each test, keeps the
 * frame times and supplies a finish callback that notes what it was told, when and on which
 * thread. A typical test starts a sound, attaches the callback to the returned id, steps frames
 * until a condition holds, then checks the sound's state, its driver events and its finish time.
 * No frame is stepped between starting a sound and attaching its callback, so the end cannot slip
 * through unseen.
 */
#include "Stage/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Stage/backend/headless/audio/HeadlessAudioDriver.h"
#include "Stage/io/FileUtils.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/core/EngineFixture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

using std::chrono::nanoseconds;
using Kind = stage::HeadlessAudioDriver::Event::Kind;

const std::string kFixtures = VANTOR_TEST_DIR "/Stage/audio/fixtures/";
const std::string kLong = kFixtures + "tone-1200ms.mp3";
const std::string kShort = kFixtures + "tone-200ms.mp3";
const std::string kNotASound = kFixtures + "not-a-sound.mp3";
// The tones' exact lengths: the decoder trims the encoder's padding to the sample.
constexpr nanoseconds kLongLength = std::chrono::milliseconds(1200);
constexpr nanoseconds kShortLength = std::chrono::milliseconds(200);

/// The audio engine on the headless driver, on the virtual clock. Every frame's clock time is
/// kept, so a test can name the frame a sound had to end on.
class AudioEngineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        installDriver();
        scheduleEveryFrame(&frameTimes_, [this](float) { frameTimes_.push_back(clock_->now()); });
    }

    /// A null platform with a new headless sound driver.
    void installDriver() {
        stage::Platform parts;
        auto driver = std::make_unique<stage::HeadlessAudioDriver>();
        // The raw pointer has to be taken before the move, which leaves the local one null.
        // Ownership goes on to the platform, so driver_ is borrowed, and a second call points it
        // at the new driver.
        driver_ = driver.get();
        parts.audioDriver = std::move(driver);
        installPlatform(std::move(parts));
    }

    static stage::AudioEngine& audio() { return stage::AudioEngine::instance(); }

    /// Steps frames until `done` holds, at most `limit` of them; false when it never did.
    template <typename Predicate>
    bool stepUntil(Predicate done, int limit = 600) {
        // The condition is tested before each step, so one that already holds costs no frame. It
        // is asked once more at the end to count the last frame, so a predicate must bear repeated
        // calls.
        for (int i = 0; i < limit && !done(); ++i) engine().stepFrame();
        return done();
    }

    /// The clock time, in ns, of the first frame stepped so far that reads `time` or later; -1 for
    /// none.
    int64_t firstFrameAtOrAfter(nanoseconds time) const {
        // Frame times are appended in the order they are stepped, so the first match is the
        // earliest frame.
        const auto it =
            std::find_if(frameTimes_.begin(), frameTimes_.end(), [&](nanoseconds t) { return t >= time; });
        return it == frameTimes_.end() ? -1 : it->count();
    }

    // Filtering by id while keeping the order lets a test compare one sound's whole history,
    // whatever other sounds did in between.
    std::vector<Kind> eventKindsOf(int id) const {
        std::vector<Kind> kinds;
        for (const auto& event : driver_->events()) {
            if (event.id == id) kinds.push_back(event.kind);
        }
        return kinds;
    }

    /// Where and when a finish callback ran.
    struct Finish {
        int id;
        std::string path;
        nanoseconds time;
        std::thread::id thread;
    };
    stage::AudioEngine::FinishCallback recordFinish() {
        return [this](int id, const std::string& path) {
            // The time is read on delivery, from the same clock that fills frameTimes_, so the two
            // can be compared to the nanosecond.
            finishes_.push_back({id, path, clock_->now(), std::this_thread::get_id()});
        };
    }

    stage::HeadlessAudioDriver* driver_ = nullptr;
    std::vector<nanoseconds> frameTimes_;
    std::vector<Finish> finishes_;
};

TEST_F(AudioEngineTest, DurationIsTheDecodedLengthOfTheFile) {
    EXPECT_FLOAT_EQ(audio().getDuration(kLong), 1.2f);
    EXPECT_FLOAT_EQ(audio().getDuration(kShort), 0.2f);
    LogCapture log;
    EXPECT_EQ(audio().getDuration(kNotASound), -1.0f);
    EXPECT_EQ(audio().getDuration(kFixtures + "missing.mp3"), -1.0f);
    // Two failed lookups, one line each; the successful ones above ran before the capture began.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(AudioEngineTest, IdsAreUniqueForTheWholeRun) {
    std::set<int> ids;
    int plays = 0;
    const auto play = [&](const std::string& path) {
        const int id = audio().play2d(path);
        // A failed assert returns from the lambda alone, before the id is stored or the play
        // counted, so the two totals still match and the assert itself reports the failure.
        ASSERT_GE(id, 0);
        ids.insert(id);
        ++plays;
    };
    for (int i = 0; i < 3; ++i) play(kShort);
    audio().stop(*ids.begin());
    play(kLong);
    ASSERT_TRUE(stepUntil([&] { return audio().getState(*ids.rbegin()) == stage::AudioState::None; }));
    play(kShort);
    audio().end();
    play(kShort);
    // A new driver is a new device, not a new run.
    installDriver();
    play(kShort);
    // The set drops repeated ids, so a reused one would leave it smaller than the count. Seven
    // plays are made, with a stop, a natural end, an engine end and a driver change between them,
    // and all seven ids must differ.
    EXPECT_EQ(ids.size(), static_cast<size_t>(plays));
}

TEST_F(AudioEngineTest, AFileThatCannotPlayGivesTheInvalidIdAndOneLogLine) {
    // It would still decode, only shorter.
    TempFolder cutInHalf;
    const std::string tone = TempFolder::read(kLong);
    cutInHalf.write("tone.mp3", tone.substr(0, tone.size() / 2));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", kFixtures + "missing.mp3"},
        {"not a sound", kNotASound},
        {"cut short", cutInHalf.file("tone.mp3")},
        {"empty name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(audio().play2d(c.path), stage::AudioEngine::kInvalidId);
        ASSERT_EQ(log.lines().size(), 1u);
        // The name is searched for with its quotes, so the empty name must show up in the log as a
        // bare pair of quotes.
        EXPECT_NE(log.lines()[0].find('"' + c.path + '"'), std::string::npos) << log.lines()[0];
    }
    EXPECT_TRUE(driver_->events().empty()) << "nothing reached the driver";
    EXPECT_EQ(audio().getState(stage::AudioEngine::kInvalidId), stage::AudioState::None);
    // Callers pass the invalid id on without checking; all of these must be harmless.
    audio().pause(stage::AudioEngine::kInvalidId);
    audio().resume(stage::AudioEngine::kInvalidId);
    audio().stop(stage::AudioEngine::kInvalidId);
    audio().setFinishCallback(stage::AudioEngine::kInvalidId, recordFinish());
}

TEST_F(AudioEngineTest, WithoutADriverNothingPlays) {
    installPlatform();
    // The pointer from SetUp belongs to the platform just replaced, so it is cleared rather than
    // left to be used by mistake.
    driver_ = nullptr;
    LogCapture log;
    EXPECT_EQ(audio().play2d(kShort), stage::AudioEngine::kInvalidId);
    EXPECT_FALSE(audio().preload(kShort));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(AudioEngineTest, FinishCallbackRunsOnTheMainThreadOnTheFirstFrameAtOrPastTheEnd) {
    // Moves the clock on first, so an end wrongly measured from the clock's beginning instead of
    // from the play call would show up as a wrong finish time.
    stepFrames(3);
    const nanoseconds start = clock_->now();
    const int id = audio().play2d(kLong);
    audio().setFinishCallback(id, recordFinish());
    EXPECT_EQ(audio().getState(id), stage::AudioState::Playing);

    ASSERT_TRUE(stepUntil([&] { return !finishes_.empty(); }));
    ASSERT_EQ(finishes_.size(), 1u);
    EXPECT_EQ(finishes_[0].id, id);
    EXPECT_EQ(finishes_[0].path, kLong);
    EXPECT_EQ(finishes_[0].thread, std::this_thread::get_id());
    // The end falls 1200 ms after the start, usually between two frames. Exact equality rejects a
    // callback that comes a frame early as well as one that comes a frame late.
    EXPECT_EQ(finishes_[0].time.count(), firstFrameAtOrAfter(start + kLongLength));
    EXPECT_EQ(audio().getState(id), stage::AudioState::None);
    EXPECT_EQ(eventKindsOf(id), (std::vector<Kind>{Kind::Start, Kind::Finish}));
}

TEST_F(AudioEngineTest, PausingPutsTheFinishOffByThePausedTime) {
    const nanoseconds start = clock_->now();
    const int id = audio().play2d(kLong);
    audio().setFinishCallback(id, recordFinish());
    stepFrames(60);
    audio().pause(id);
    const nanoseconds pausedAt = clock_->now();
    EXPECT_EQ(audio().getState(id), stage::AudioState::Paused);
    // Long enough to pass the end the sound would have had without the pause.
    stepFrames(30);
    EXPECT_TRUE(finishes_.empty());
    audio().resume(id);
    // The pause is measured on the virtual clock and read right after the resume, with no frame
    // between, so it covers exactly the stepped frames. The expected end below moves by this
    // amount.
    const nanoseconds pausedFor = clock_->now() - pausedAt;
    EXPECT_EQ(audio().getState(id), stage::AudioState::Playing);

    ASSERT_TRUE(stepUntil([&] { return !finishes_.empty(); }));
    EXPECT_EQ(finishes_[0].time.count(), firstFrameAtOrAfter(start + kLongLength + pausedFor));
    EXPECT_EQ(eventKindsOf(id), (std::vector<Kind>{Kind::Start, Kind::Pause, Kind::Resume, Kind::Finish}));
}

TEST_F(AudioEngineTest, StoppingEndsTheSoundWithoutItsCallback) {
    const int id = audio().play2d(kShort);
    audio().setFinishCallback(id, recordFinish());
    stepFrames(2);
    audio().stop(id);
    EXPECT_EQ(audio().getState(id), stage::AudioState::None);
    stepFrames(60);
    EXPECT_TRUE(finishes_.empty());
    EXPECT_EQ(eventKindsOf(id), (std::vector<Kind>{Kind::Start, Kind::Stop}));
}

TEST_F(AudioEngineTest, AStopInTheFrameOfTheEndStillWinsOverTheQueuedCallback) {
    const int id = audio().play2d(kShort);
    audio().setFinishCallback(id, recordFinish());
    // Runs after the driver's check, before the main-thread queue: the end is reported but its
    // callback not yet delivered, as when the mixer's thread reports just before a stop.
    int marker = 0;
    bool stoppedAfterReport = false;
    scheduleEveryFrame(&marker, [&](float) {
        // Calling back() is fine here, since play2d has already recorded a Start for this id. The
        // flag limits the stop to the first frame that sees the Finish.
        if (stoppedAfterReport || eventKindsOf(id).back() != Kind::Finish) return;
        audio().stop(id);
        stoppedAfterReport = true;
    });
    ASSERT_TRUE(stepUntil([&] { return stoppedAfterReport; }));
    // Gives the main-thread queue further frames to run, so a callback that survived the stop
    // would be recorded before the check.
    stepFrames(2);
    EXPECT_TRUE(finishes_.empty());
}

TEST_F(AudioEngineTest, ALoopingSoundNeverFinishes) {
    const int id = audio().play2d(kShort, true);
    audio().setFinishCallback(id, recordFinish());
    stepFrames(4 * 60);
    EXPECT_TRUE(finishes_.empty());
    EXPECT_EQ(audio().getState(id), stage::AudioState::Playing);
    audio().stop(id);
    EXPECT_EQ(eventKindsOf(id), (std::vector<Kind>{Kind::Start, Kind::Stop}));
}

TEST_F(AudioEngineTest, TheDriverHearsTheLoopFlagAndTheVolumeClampedToTheUnitRange) {
    // Volumes inside 0 to 1 pass through unchanged; 1.7 is heard as 1 and -0.5 as 0.
    const struct {
        bool loop;
        float volume;
        float heard;
    } cases[] = {{false, 1.0f, 1.0f}, {true, 0.25f, 0.25f}, {false, 1.7f, 1.0f}, {true, -0.5f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", volume " << c.volume);
        // Clearing first makes this case's Start the sole event. Earlier sounds add none, because
        // no frame is stepped in this test.
        driver_->clearEvents();
        const int id = audio().play2d(kShort, c.loop, c.volume);
        ASSERT_EQ(driver_->events().size(), 1u);
        const auto& start = driver_->events()[0];
        EXPECT_EQ(start.kind, Kind::Start);
        EXPECT_EQ(start.id, id);
        EXPECT_EQ(start.path, kShort);
        EXPECT_EQ(start.loop, c.loop);
        EXPECT_EQ(start.volume, c.heard);
    }
}

TEST_F(AudioEngineTest, ResumeAllResumesOnlyWhatPauseAllPaused) {
    const int music = audio().play2d(kLong);
    const int pausedByTheGame = audio().play2d(kLong);
    const int finished = audio().play2d(kShort);
    audio().pause(pausedByTheGame);
    // Waiting out the short sound leaves three kinds for the calls below: one playing, one paused
    // by hand and one already over, which resumeAll must not bring back.
    ASSERT_TRUE(stepUntil([&] { return audio().getState(finished) == stage::AudioState::None; }));

    audio().pauseAll();
    EXPECT_EQ(audio().getState(music), stage::AudioState::Paused);
    EXPECT_EQ(audio().getState(pausedByTheGame), stage::AudioState::Paused);
    audio().resumeAll();
    EXPECT_EQ(audio().getState(music), stage::AudioState::Playing);
    EXPECT_EQ(audio().getState(pausedByTheGame), stage::AudioState::Paused);
    EXPECT_EQ(audio().getState(finished), stage::AudioState::None);

    // Paused by hand while in the background: it stays paused on the way back too.
    audio().pauseAll();
    // Pausing a sound that pauseAll has already paused is not a no-op: it turns the pause into one
    // made by hand, which the next resumeAll leaves alone.
    audio().pause(music);
    audio().resumeAll();
    EXPECT_EQ(audio().getState(music), stage::AudioState::Paused);
}

TEST_F(AudioEngineTest, EndStopsEverythingAndNoCallbackRunsAfter) {
    const int first = audio().play2d(kShort);
    const int second = audio().play2d(kLong, true);
    audio().setFinishCallback(first, recordFinish());
    audio().setFinishCallback(second, recordFinish());
    // End in the frame the short sound is reported finished, before its callback is delivered.
    int marker = 0;
    bool ended = false;
    scheduleEveryFrame(&marker, [&](float) {
        if (ended || eventKindsOf(first).back() != Kind::Finish) return;
        audio().end();
        ended = true;
    });
    ASSERT_TRUE(stepUntil([&] { return ended; }));
    stepFrames(2 * 60);
    EXPECT_TRUE(finishes_.empty());
    EXPECT_EQ(audio().getState(first), stage::AudioState::None);
    EXPECT_EQ(audio().getState(second), stage::AudioState::None);
    // The looping sound was still going, so end() must have sent the driver a Stop for it.
    EXPECT_EQ(eventKindsOf(second), (std::vector<Kind>{Kind::Start, Kind::Stop}));

    // The cache went with it: playing the file again decodes it again, and it plays as before.
    const int decodes = driver_->decodeCount();
    const int again = audio().play2d(kShort);
    audio().setFinishCallback(again, recordFinish());
    EXPECT_EQ(driver_->decodeCount(), decodes + 1);
    ASSERT_TRUE(stepUntil([&] { return !finishes_.empty(); }));
    // The list was empty until here, so the first entry can only come from the replayed sound, and
    // the old callbacks are still silent.
    EXPECT_EQ(finishes_[0].id, again);
}

TEST_F(AudioEngineTest, PreloadOnTheTaskPoolFillsTheCacheForLaterPlays) {
    const std::vector<std::string> files = {kLong, kNotASound, kFixtures + "missing.mp3", kLong};
    // Starting at -1 tells a job that did not run from one that returned false. The elements are
    // int because vector<bool> packs its bits, and jobs writing neighbouring elements at once
    // would race.
    std::vector<int> results(files.size(), -1);
    int completions = 0;
    LogCapture log;
    for (size_t i = 0; i < files.size(); ++i) {
        // The index is captured by value, since the loop variable moves on before a job may run.
        // The rest is captured by reference, which holds because waitIdle is called while those
        // locals are still alive.
        engine().taskPool().run([&, i] { results[i] = audio().preload(files[i]); }, [&] { ++completions; });
    }
    // The main thread plays and decodes another file while the worker decodes.
    EXPECT_GE(audio().play2d(kShort), 0);
    engine().taskPool().waitIdle();
    stepFrames(1);

    EXPECT_EQ(completions, static_cast<int>(files.size()));
    EXPECT_EQ(results, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(log.lines().size(), 2u) << "one line for each file that failed";
    // The long and the short tone account for two decodes, so the third comes from a file that
    // failed. Repeating the long tone adds nothing.
    EXPECT_EQ(driver_->decodeCount(), 3) << "the second preload of a file is served from the cache";
    EXPECT_GE(audio().play2d(kLong), 0);
    EXPECT_GE(audio().play2d(kShort), 0);
    EXPECT_EQ(driver_->decodeCount(), 3) << "cached files start without decoding";
}

TEST_F(AudioEngineTest, NamesAreFoundThroughTheSearchPaths) {
    auto& files = stage::FileUtils::instance();
    const std::string savedRoot = files.resourceRoot();
    const auto savedPaths = files.searchPaths();
    files.setResourceRoot(VANTOR_TEST_DIR);
    files.setSearchPaths({"Stage/audio/fixtures"});

    const int id = audio().play2d("tone-200ms.mp3");
    audio().setFinishCallback(id, recordFinish());
    // The result is kept instead of asserted at once: a failing assert would leave the test before
    // the two calls below restore the shared FileUtils, and later tests would search the wrong
    // folder.
    const bool finished = stepUntil([&] { return !finishes_.empty(); });
    files.setResourceRoot(savedRoot);
    files.setSearchPaths(savedPaths);

    ASSERT_TRUE(finished);
    EXPECT_EQ(finishes_[0].path, "tone-200ms.mp3") << "the callback hears the name it was started with";
}

TEST_F(AudioEngineTest, AFinishCallbackCanStartTheNextTrack) {
    // The game keeps music going this way: each track's callback starts the next one.
    std::vector<int> tracks;
    std::vector<nanoseconds> starts;
    // A std::function can be named inside its own body, which a plain lambda cannot. Everything is
    // captured by reference, so the locals must outlive the last callback; the wait below lasts
    // until the third track is over.
    std::function<void()> playNext = [&] {
        starts.push_back(clock_->now());
        tracks.push_back(audio().play2d(kShort));
        audio().setFinishCallback(tracks.back(), [&](int, const std::string&) {
            // The callbacks see 1, 2 and then 3 tracks: the first two start another, the third
            // ends the chain.
            if (tracks.size() < 3) playNext();
        });
    };
    playNext();
    ASSERT_TRUE(stepUntil(
        [&] { return tracks.size() == 3 && audio().getState(tracks[2]) == stage::AudioState::None; }));
    for (size_t i = 1; i < starts.size(); ++i) {
        // Each start is measured from the one before it, so a track that began a frame late is
        // caught at its own link and does not blur the next.
        EXPECT_EQ(starts[i].count(), firstFrameAtOrAfter(starts[i - 1] + kShortLength)) << "track " << i;
    }
}

}  // namespace
