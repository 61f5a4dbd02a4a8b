#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "Model/Utility.h"
#include "Model/World.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "app/DesktopRun.h"
#include "tests/Stage/backend/sdl/ExternalTool.h"
#include "tests/Stage/io/TempFolder.h"
#include "tests/app/ChildProcess.h"

namespace {

/// The desktop game in a real window (under Xvfb when there is no display), played from outside
/// with xdotool as a player's mouse and keyboard would play it, and photographed from the X server
/// with ImageMagick's import. The pictures stay in the build tree for looking at.
class DesktopPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no display to open a window on: run under xvfb-run (bash scripts/test.sh does)";
        for (const char* tool : {"xdotool", "import"}) {
            if (!hasTool(tool)) GTEST_SKIP() << tool << " is not installed (see scripts/debian-packages.txt)";
        }
        ProgramOptions options;
        options.dataDir = data_.path().string();
        options.pieces = std::string(12, 'O');
        adjust(options);
        game_ = DesktopRun::start(options);
        ASSERT_NE(game_, nullptr);
        SDL_SetWindowInputFocus(game_->desktop().window().sdlWindow());
        // The logo, the loading screen and the countdown, in real time.
        ASSERT_TRUE(runUntil([] { return g_logic && g_logic->canTouch(); }, 30.0)) << "no piece ever fell";
    }
    void TearDown() override { game_.reset(); }
    /// What a test changes in the run's options.
    virtual void adjust(ProgramOptions&) {}

    /// Runs the desktop loop until `done` holds or `seconds` have passed.
    template <typename Condition>
    bool runUntil(Condition done, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            if (!game_->runOnce()) return false;
        }
        return done();
    }
    /// A few passes, for the X server's events to come in.
    void settle() {
        for (int i = 0; i < 6; ++i) game_->runOnce();
    }

    std::string windowId() const { return std::to_string(game_->desktop().window().nativeHandle()); }
    /// The mouse to a design point, at the window position the letterbox puts it.
    int mouseTo(float x, float y) {
        const stage::Vec2 at = game_->desktop().letterbox().toWindow(stage::Vec2(x, y));
        return runTool({"xdotool", "mousemove", "--sync", "--window", windowId(),
                        std::to_string(std::lround(at.x)), std::to_string(std::lround(at.y))});
    }
    void photograph(const std::string& name) {
        const std::string folder = VANTOR_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        settle();
        EXPECT_EQ(runTool({"import", "-window", windowId(), folder + "/" + name + ".png"}), 0) << name;
    }

    static int column() { return Utility::getCoordinates(g_logic->getLogic().getBrick().id).col; }

    TempFolder data_;
    std::unique_ptr<DesktopRun> game_;
};

TEST_F(DesktopPlayTest, TheMouseDragsOneColumnPer44PointsAndTheKeysMoveAndDrop) {
    // An O spawns with its left column at 5.
    ASSERT_EQ(column(), 5);
    photograph("desktop_spawned");

    // Pressed in the middle of the board, then three steps of 50 design points to the left, each
    // its own mouse motion: one column each. A last 40 points are not enough for a fourth.
    ASSERT_EQ(mouseTo(400, 700), 0);
    ASSERT_EQ(runTool({"xdotool", "mousedown", "1"}), 0);
    settle();
    for (const float x : {350.0f, 300.0f, 250.0f, 210.0f}) {
        ASSERT_EQ(mouseTo(x, 700), 0);
        settle();
    }
    EXPECT_TRUE(runUntil([] { return column() == 2; })) << "column " << column();
    ASSERT_EQ(runTool({"xdotool", "mouseup", "1"}), 0);
    settle();
    EXPECT_EQ(column(), 2) << "the lift neither moves nor turns a dragged piece";
    photograph("desktop_dragged");

    // The keyboard: Right moves one column, Space drops it to the floor.
    ASSERT_EQ(runTool({"xdotool", "key", "Right"}), 0);
    EXPECT_TRUE(runUntil([] { return column() == 3; })) << "column " << column();
    const int pieces = g_logic->getPieceCount();
    ASSERT_EQ(runTool({"xdotool", "key", "space"}), 0);
    EXPECT_TRUE(runUntil([&] { return g_logic->getPieceCount() == pieces + 1; })) << "no drop";
    for (const int row : {22, 23}) {
        for (const int col : {3, 4}) {
            EXPECT_EQ(g_logic->getPiece(Utility::getId(row, col)).type, 3)
                << "row " << row << " column " << col;
        }
    }
    photograph("desktop_dropped");
}

/// A held key under a display whose own key repeat is off: only the game repeats it.
class HeldKeyTest : public DesktopPlayTest {
protected:
    void SetUp() override {
        if (!hasTool("xset")) GTEST_SKIP() << "xset is not installed (see scripts/debian-packages.txt)";
        DesktopPlayTest::SetUp();
        if (!IsSkipped()) {
            ASSERT_EQ(runTool({"xset", "r", "off"}), 0);
        }
    }
    void TearDown() override {
        runTool({"xset", "r", "on"});
        DesktopPlayTest::TearDown();
    }
};

TEST_F(HeldKeyTest, HeldLeftReachesTheWallOnTheGamesOwnDelayAndRate) {
    ASSERT_EQ(column(), 5);
    // How long a pass of the loop takes here, for the bound's frame or two.
    const auto before = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) game_->runOnce();
    const double frameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count() / 10;

    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_EQ(runTool({"xdotool", "keydown", "Left"}), 0);
    const bool reached = runUntil([] { return column() == 1; }, 3.0);
    const double tookMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
    ASSERT_EQ(runTool({"xdotool", "keyup", "Left"}), 0);
    ASSERT_TRUE(reached) << "column " << column();
    RecordProperty("took_ms", static_cast<int>(tookMs));
    RecordProperty("frame_ms", static_cast<int>(frameMs));
    // Four columns: one at once, one after the delay, two more at the rate.
    EXPECT_LE(tookMs, 167 + 8 * 33 + 2 * std::max(frameMs, 1000.0 / 60))
        << "a frame took " << frameMs << " ms";
    EXPECT_GE(tookMs, 167 + 2 * 33 - std::max(frameMs, 1000.0 / 60))
        << "faster than the delay and rate allow";
    settle();
    EXPECT_EQ(column(), 1);
}

/// A delay and rate given on the command line: used, saved under their own keys, used again.
class RepeatSettingTest : public DesktopPlayTest {
protected:
    void adjust(ProgramOptions& options) override {
        options.dasMs = 120;
        options.arrMs = 0;
    }
};

TEST_F(RepeatSettingTest, TheGivenDelayAndRateAreSavedForTheNextRuns) {
    EXPECT_EQ(game_->keys().dasMs(), 120);
    EXPECT_EQ(game_->keys().arrMs(), 0);
    game_.reset();
    const std::string store = TempFolder::read(data_.file("store.json"));
    EXPECT_NE(store.find("\"das_ms_vantor\":\"120\""), std::string::npos) << store;
    EXPECT_NE(store.find("\"arr_ms_vantor\":\"0\""), std::string::npos) << store;
    // Not in the settings record.
    EXPECT_EQ(store.find("das_ms_vantor\\"), std::string::npos) << store;

    ProgramOptions options;
    options.dataDir = data_.path().string();
    game_ = DesktopRun::start(options);
    ASSERT_NE(game_, nullptr);
    EXPECT_EQ(game_->keys().dasMs(), 120);
    EXPECT_EQ(game_->keys().arrMs(), 0);
}

/// A virtual game controller, plugged in during the game.
class ControllerTest : public DesktopPlayTest {
protected:
    void adjust(ProgramOptions& options) override { options.pieces = std::string(12, 'T'); }
    void SetUp() override {
        DesktopPlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        settle();
    }
    void TearDown() override {
        if (joystick_) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
            SDL_JoystickClose(joystick_);
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
            }
        }
        DesktopPlayTest::TearDown();
    }
    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
        settle();
    }
    void tap(SDL_GameControllerButton which) {
        button(which, true);
        button(which, false);
    }
    void stick(Sint16 x) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
        settle();
    }
    static int rotation() { return g_logic->getLogic().getBrick().rotation; }

    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(ControllerTest, MovesTurnsDropsHoldsAndPauses) {
    const int col = column();
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(column(), col - 1);
    // The stick: past its press point it moves; back in the middle it lets go.
    stick(30000);
    stick(0);
    EXPECT_EQ(column(), col);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(rotation(), 1);
    const int pieces = g_logic->getPieceCount();
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(runUntil([&] { return g_logic->getPieceCount() == pieces + 1; })) << "B did not drop";
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_TRUE(runUntil([&] { return g_logic->getPieceCount() == pieces + 2; })) << "up did not drop";
    EXPECT_TRUE(runUntil([] { return g_logic->canTouch(); }));
    tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(g_logic->getHeldKind(), 5) << "a T held";
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PAUSED);
    const int pausedCol = column();
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(column(), pausedCol) << "nothing moves during a pause";
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(g_logic->getGameState(), World::STATE_PLAYING);
    // Down held soft-drops until it comes up.
    const int row = Utility::getCoordinates(g_logic->getLogic().getBrick().id).row;
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_TRUE(runUntil(
        [&] { return Utility::getCoordinates(g_logic->getLogic().getBrick().id).row >= row + 3; }, 2.0));
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
}

/// A game played to its end in the window, with its trace; then its replay, headless.
class PlayedGameTest : public DesktopPlayTest {
protected:
    void adjust(ProgramOptions& options) override { options.trace = data_.file("window.jsonl"); }

    /// The program's headless replay of `replay`; its trace.
    std::string replayHeadless(const std::string& replay, const std::string& name) {
        ChildRun run;
        run.args = {VANTOR_PROGRAM, "--headless", "--no-render",   "--replay",
                    replay,         "--trace",    data_.file(name)};
        run.environment = {"VANTOR_LOG=warning"};
        run.errPath = data_.file(name + ".err");
        const ChildEnd end = runChild(run);
        EXPECT_TRUE(end.exited() && end.status == 0) << end.describe() << TempFolder::read(run.errPath);
        return TempFolder::read(data_.file(name));
    }
    static std::string withoutTheFinalFrame(const std::string& trace) {
        const size_t final = trace.find("{\"final\":{\"frame\":");
        if (final == std::string::npos) return trace;
        return trace.substr(0, final) + trace.substr(trace.find(',', final));
    }
};

TEST_F(PlayedGameTest, ItsReplayEndsHeadlessWithTheSameTraceBoardAndScore) {
    // A drag two columns left, a tap, Right, a held Left, a held Down, then drops to the end.
    ASSERT_EQ(mouseTo(400, 700), 0);
    ASSERT_EQ(runTool({"xdotool", "mousedown", "1"}), 0);
    settle();
    for (const float x : {350.0f, 300.0f}) {
        ASSERT_EQ(mouseTo(x, 700), 0);
        settle();
    }
    ASSERT_EQ(runTool({"xdotool", "mouseup", "1"}), 0);
    settle();
    ASSERT_EQ(runTool({"xdotool", "click", "1"}), 0);
    settle();
    ASSERT_EQ(runTool({"xdotool", "key", "Right"}), 0);
    settle();
    ASSERT_EQ(runTool({"xdotool", "keydown", "Left"}), 0);
    runUntil([] { return false; }, 0.3);
    ASSERT_EQ(runTool({"xdotool", "keyup", "Left", "keydown", "Down"}), 0);
    runUntil([] { return false; }, 0.2);
    ASSERT_EQ(runTool({"xdotool", "keyup", "Down"}), 0);
    const auto over = [] { return g_logic->getGameState() == World::STATE_IDLE; };
    for (int drops = 0; drops < 60 && !over(); ++drops) {
        ASSERT_EQ(runTool({"xdotool", "key", "space"}), 0);
        runUntil([] { return g_logic->canTouch(); }, 1.0);
        runUntil(over, 0.05);
    }
    ASSERT_TRUE(runUntil(over, 5.0)) << "the game did not end";
    // The game-over report comes a moment after the last lock, and with it the replay.
    const std::string replay = data_.file("replays/last.jsonl");
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(replay); }, 5.0)) << "no replay";
    const std::string score = std::to_string(g_logic->getScore());
    // Closing writes the trace's final line.
    game_.reset();

    const std::string recorded = TempFolder::read(replay);
    ASSERT_NE(recorded.find("\"score\":" + score + ",\"frames\":"), std::string::npos)
        << recorded.substr(0, 300);
    EXPECT_NE(recorded.find("\"over\":true}"), std::string::npos);
    for (const char* input : {"\"touch\":\"moved\"", "\"key\":\"left\",\"state\":\"down\"", "\"dt_ns\":"})
        EXPECT_NE(recorded.find(input), std::string::npos) << input;

    const std::string window = TempFolder::read(data_.file("window.jsonl"));
    RecordProperty("trace_lines", static_cast<int>(std::count(window.begin(), window.end(), '\n')));
    RecordProperty("replay_bytes", static_cast<int>(recorded.size()));
    const std::string once = replayHeadless(replay, "once.jsonl");
    EXPECT_EQ(withoutTheFinalFrame(once), withoutTheFinalFrame(window));
    EXPECT_NE(once.find("\"score\":" + score + ","), std::string::npos);
    EXPECT_EQ(replayHeadless(replay, "twice.jsonl"), once);
}

/// The `vantor` program itself in a window, as a player starts it from a terminal.
class WindowProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no display to open a window on: run under xvfb-run (bash scripts/test.sh does)";
    }
    /// Runs it with `args` for `seconds`, then sends it SIGTERM; its standard error.
    std::string runFor(std::vector<std::string> args, double seconds,
                       std::vector<std::string> environment = {}) {
        ChildRun run;
        run.args = {VANTOR_PROGRAM, "--data-dir", folder_.file("data")};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.environment = std::move(environment);
        run.environment.push_back("SDL_AUDIODRIVER=dummy");
        run.errPath = folder_.file("err.txt");
        const pid_t pid = child_process::spawn(run);
        EXPECT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        ::kill(pid, SIGTERM);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return TempFolder::read(run.errPath);
    }

    /// Runs it with `args` until its standard error says `line` (or a minute has passed), then
    /// sends it SIGTERM; its standard error.
    std::string runUntilItSays(std::vector<std::string> args, const std::string& line) {
        ChildRun run;
        run.args = {VANTOR_PROGRAM, "--data-dir", folder_.file("data")};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.environment = {"SDL_AUDIODRIVER=dummy", "VANTOR_LOG"};
        run.errPath = folder_.file("err.txt");
        const pid_t pid = child_process::spawn(run);
        EXPECT_GT(pid, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (TempFolder::read(run.errPath).find(line) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(pid, SIGTERM);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return TempFolder::read(run.errPath);
    }
    /// The headless program's run of `args`; its standard output.
    std::string headless(std::vector<std::string> args) {
        ChildRun run;
        run.args = {VANTOR_PROGRAM, "--headless", "--no-render"};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.environment = {"VANTOR_LOG=warning"};
        run.outPath = folder_.file("out.txt");
        const ChildEnd end = runChild(run);
        EXPECT_TRUE(end.exited() && end.status == 0) << end.describe();
        return TempFolder::read(run.outPath);
    }

    TempFolder folder_;
};

TEST_F(WindowProgramTest, AReplayPlaysInTheWindowAsItDoesHeadlessAndIsNotRecordedAgain) {
    headless({"--script", VANTOR_EXAMPLES_DIR "/o-tower.jsonl", "--pieces", std::string(28, 'O'),
              "--data-dir", folder_.file("played")});
    const std::string replay = folder_.file("played/replays/best.jsonl");
    const std::string expected = headless({"--replay", replay, "--trace", "-"});
    ASSERT_NE(expected.find("{\"final\":"), std::string::npos);

    const std::string err =
        runUntilItSays({"--replay", replay, "--speed", "4", "--trace", folder_.file("window.jsonl")},
                       "the replay has ended");
    EXPECT_NE(err.find("vantor: the replay has ended; close the window to leave"), std::string::npos) << err;
    const std::string window = TempFolder::read(folder_.file("window.jsonl"));
    // The same commands and events at the same frames, and the same end.
    const auto withoutFinalFrame = [](const std::string& trace) {
        const size_t final = trace.find("{\"final\":{\"frame\":");
        return final == std::string::npos ? trace
                                          : trace.substr(0, final) + trace.substr(trace.find(',', final));
    };
    EXPECT_EQ(withoutFinalFrame(window), withoutFinalFrame(expected));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("data/replays")))
        << "a watched replay was kept as a game";
}

TEST_F(WindowProgramTest, TheTerminalShowsOnlyWarningsUnlessAskedAndSigtermEndsTheTrace) {
    const std::string quiet = runFor({"--trace", folder_.file("trace.jsonl")}, 6.0, {"VANTOR_LOG"});
    EXPECT_EQ(quiet.find("[INFO]"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("desktop: OpenGL"), std::string::npos) << quiet;
    std::istringstream lines(quiet);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find_first_not_of("[]-0123456789 "), std::string::npos)
            << "a bare time stamp: " << line;
    const std::string trace = TempFolder::read(folder_.file("trace.jsonl"));
    EXPECT_NE(trace.find("{\"frame\":0,\"command\":1,"), std::string::npos) << trace.substr(0, 200);
    EXPECT_NE(trace.find("{\"final\":{\"frame\":"), std::string::npos) << "no final line after SIGTERM";

    for (const auto& [args, environment] :
         {std::pair<std::vector<std::string>, std::vector<std::string>>{{"--verbose"}, {"VANTOR_LOG"}},
          {{}, {"VANTOR_LOG=info"}}}) {
        const std::string verbose = runFor(args, 4.0, environment);
        EXPECT_NE(verbose.find("[INFO]"), std::string::npos) << verbose;
    }
}

}  // namespace
